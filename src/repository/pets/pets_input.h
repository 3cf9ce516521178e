#pragma once
// The two records in which the page sends a pet's profile: PetProfileInput
// (argument 0 of createPet) and PetUpdateInput (argument 1 of updatePet). They
// share one list of 32 keys in one order; in the profile the first six are
// required, in the update every key is optional and "absent" means "keep the
// stored value". Texts arrive exactly as typed (not trimmed).
//
//   auto input = arguments.record<PetProfileInput>(0);  // "The pet is required."
//   if (!input) return Unexpected(input.error());

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "repository/core/decode.h"

namespace tolvane::repository {

template <bool kIsProfile>
struct PetInput {
  // The six identifying fields: required in the profile, optional in an update.
  template <typename T>
  using Identifying = std::conditional_t<kIsProfile, T, std::optional<T>>;

  Identifying<std::string> client_id;
  Identifying<std::string> name;
  Identifying<std::string> species;
  Identifying<std::string> breed;
  Identifying<bool> mixed_breed;
  Identifying<std::string> sex;
  std::optional<bool> spayed_neutered;
  std::optional<std::string> birthday;
  std::optional<std::uint16_t> approximate_age_years;
  std::optional<double> weight_lbs;
  std::optional<std::string> primary_color;
  std::optional<std::string> secondary_color;
  std::optional<std::string> coat_type;
  std::optional<std::string> coat_condition;
  std::optional<std::string> veterinarian;
  std::optional<std::string> veterinarian_phone;
  std::optional<std::string> vaccine_information;
  std::optional<std::string> vaccine_expiration;
  std::optional<std::string> allergies;
  std::optional<std::string> medications;
  std::optional<std::string> medical_notes;
  std::optional<std::string> behavioral_notes;
  std::optional<std::string> handling_instructions;
  std::optional<std::string> grooming_preferences;
  std::optional<std::string> preferred_groomer_id;
  std::optional<std::string> typical_service_id;
  std::optional<std::string> haircut_style;
  std::optional<std::string> blade_information;
  std::optional<std::string> guard_information;
  std::optional<std::string> shampoo_preference;
  std::optional<std::string> special_instructions;
  std::optional<std::string> internal_notes;
};

using PetProfileInput = PetInput<true>;
using PetUpdateInput = PetInput<false>;

template <bool kIsProfile>
struct InputRecord<PetInput<kIsProfile>> {
  using R = PetInput<kIsProfile>;
  static constexpr auto layout = record_layout<R>(
      kIsProfile ? "PetProfileInput" : "PetUpdateInput", field("clientId", &R::client_id), field("name", &R::name),
      field("species", &R::species), field("breed", &R::breed), field("mixedBreed", &R::mixed_breed),
      field("sex", &R::sex), field("spayedNeutered", &R::spayed_neutered), field("birthday", &R::birthday),
      field("approximateAgeYears", &R::approximate_age_years), field("weightLbs", &R::weight_lbs),
      field("primaryColor", &R::primary_color), field("secondaryColor", &R::secondary_color),
      field("coatType", &R::coat_type), field("coatCondition", &R::coat_condition),
      field("veterinarian", &R::veterinarian), field("veterinarianPhone", &R::veterinarian_phone),
      field("vaccineInformation", &R::vaccine_information), field("vaccineExpiration", &R::vaccine_expiration),
      field("allergies", &R::allergies), field("medications", &R::medications),
      field("medicalNotes", &R::medical_notes), field("behavioralNotes", &R::behavioral_notes),
      field("handlingInstructions", &R::handling_instructions), field("groomingPreferences", &R::grooming_preferences),
      field("preferredGroomerId", &R::preferred_groomer_id), field("typicalServiceId", &R::typical_service_id),
      field("haircutStyle", &R::haircut_style), field("bladeInformation", &R::blade_information),
      field("guardInformation", &R::guard_information), field("shampooPreference", &R::shampoo_preference),
      field("specialInstructions", &R::special_instructions), field("internalNotes", &R::internal_notes));
};

}  // namespace tolvane::repository
