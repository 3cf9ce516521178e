#pragma once
// The Pet record: the one shape in which a pet leaves the repository (getPet,
// the pet operations, searchPets, check-in, the snapshot) and the text of every
// pet audit row. A pet lives in `pets`, with its veterinarian in
// `veterinarians`, its vaccination in `pet_vaccinations`, its warnings and its
// profile photos beside it.
//
//   auto pet = find_pet_by_public_id(connection, public_id);
//   if (!pet) return Unexpected(pet.error());
//   return *pet ? pet_json(**pet) : Json();  // null for an unknown id
//
// Optional members hold nothing when the stored value is blank or missing,
// and their keys are then left out of the JSON (never written as null).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "repository/pets/pet_photos.h"
#include "repository/pets/pet_warnings.h"
#include "repository/pets/pets_rules.h"
#include "util/json.h"
#include "util/rfc3339.h"

namespace tolvane::repository {

// A Pet owns its texts; a PetView, read while a long list is written out,
// views them in the statement's row and holds its instants in place.
template <typename Text, typename Instant>
struct BasicPet {
  Text id;         // public id
  Text client_id;  // the owner's public id
  Text name;
  Text species;
  Text breed;  // possibly empty
  bool mixed_breed = false;
  Text sex;
  std::optional<bool> spayed_neutered;                 // none while unrecorded
  std::optional<Text> birthday;                        // "YYYY-MM-DD", only for an exact birth date
  std::optional<std::uint16_t> approximate_age_years;  // only for an approximate one
  std::optional<double> weight_lbs;
  std::optional<Text> primary_color;
  std::optional<Text> secondary_color;
  std::optional<Text> coat_type;
  std::optional<Text> coat_condition;
  std::optional<Text> veterinarian;
  std::optional<Text> veterinarian_phone;
  std::optional<Text> vaccine_information;
  std::optional<Text> vaccine_expiration;
  std::optional<Text> allergies;
  std::optional<Text> medications;
  std::optional<Text> medical_notes;
  std::optional<Text> behavioral_notes;
  std::optional<Text> handling_instructions;
  std::optional<Text> grooming_preferences;
  std::optional<Text> preferred_groomer_id;  // staff public id
  std::optional<Text> typical_service_id;    // service public id
  std::optional<Text> haircut_style;
  std::optional<Text> blade_information;
  std::optional<Text> guard_information;
  std::optional<Text> shampoo_preference;
  std::optional<Text> special_instructions;
  std::optional<Text> internal_notes;
  Text status;         // "active", or "archived" for every other stored status
  Instant created_at;  // RFC 3339
  Instant updated_at;  // RFC 3339
  std::vector<PetWarning> warnings;
  std::vector<PetPhoto> photos;
};
using Pet = BasicPet<std::string, std::string>;
using PetView = BasicPet<std::string_view, InstantText>;

// The pet with row id `pet_row_id` on the caller's connection (inside its
// transaction when it has one), with its warnings and photos; none when no row
// has that id. Failures: InvalidDateTime for an unreadable approximate birth
// date or time stamp, NotFound "warning" or "photo" for a listed one that is
// gone, Sqlite.
[[nodiscard]] RepositoryResult<std::optional<Pet>> load_pet(database::Connection& connection, std::int64_t pet_row_id);

// The pet whose public id is exactly `public_id`, or none.
[[nodiscard]] RepositoryResult<std::optional<Pet>> find_pet_by_public_id(database::Connection& connection,
                                                                         std::string_view public_id);

// The pets with these row ids (distinct), in this order, read together: one
// statement each for the pets, their warnings and their photos, the same
// records load_pet gives one at a time. An id whose pet is gone is NotFound "pet".
[[nodiscard]] RepositoryResult<std::vector<Pet>> load_pets(database::Connection& connection,
                                                           const std::vector<std::int64_t>& pet_row_ids);

// The record's JSON, keys in declaration order; the same text goes into the
// pet's audit rows.
[[nodiscard]] Json pet_json(const Pet& pet);
// The members of pet_json(pet); `out` is a JsonTreeWriter or a JsonTextWriter
// (a PetView only the latter).
template <typename Out, typename Text, typename Instant>
void write_pet_members(Out& out, const BasicPet<Text, Instant>& pet);
void to_json(Json& json, const Pet& pet);

// Writes the pet's audit row (entity type "pet") with the pet as after_json.
[[nodiscard]] RepositoryResult<void> audit_pet(database::Connection& connection, std::string_view action,
                                               std::int64_t pet_row_id, std::string_view pet_public_id,
                                               std::string_view summary, const Pet& pet);

}  // namespace tolvane::repository
