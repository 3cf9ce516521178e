#include "repository/pets/pets.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "repository/core/audit.h"
#include "repository/core/record_lists.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kPetColumns =
    "SELECT p.public_id,c.public_id,p.name,p.species,p.breed,p.is_mixed_breed,p.sex,p.reproductive_status,"
    "p.birth_date,p.birth_date_is_approximate,p.weight_grams,p.primary_color,p.secondary_color,p.coat_type,"
    "p.coat_condition,v.clinic_name,v.phone,"
    "(SELECT vaccine_name FROM pet_vaccinations pv WHERE pv.pet_id=p.id ORDER BY expiration_date DESC,id DESC "
    "LIMIT 1),"
    "(SELECT expiration_date FROM pet_vaccinations pv WHERE pv.pet_id=p.id ORDER BY expiration_date DESC,id DESC "
    "LIMIT 1),"
    "p.allergies_summary,p.medications_summary,p.medical_notes,p.behavioral_notes,p.handling_instructions,"
    "p.grooming_preferences,sg.public_id,ss.public_id,p.haircut_style,p.blade_information,p.guard_information,"
    "p.shampoo_preference,p.special_instructions,p.internal_notes,p.status,p.created_at,p.updated_at,p.id "
    "FROM pets p JOIN clients c ON c.id=p.client_id LEFT JOIN veterinarians v ON v.id=p.veterinarian_id "
    "LEFT JOIN staff sg ON sg.id=p.preferred_groomer_id LEFT JOIN services ss ON ss.id=p.typical_service_id ";

const std::string kSelectPetById = std::string(kPetColumns) + "WHERE p.id=?1";
const std::string kSelectPetsByIds = std::string(kPetColumns) + "WHERE p.id IN " + std::string(kKeyListSet);

constexpr std::string_view kSelectPetId = "SELECT id FROM pets WHERE public_id=?1";

// Columns of kPetColumns.
enum PetColumn : int {
  kPublicId,
  kClientPublicId,
  kName,
  kSpecies,
  kBreed,
  kIsMixedBreed,
  kSex,
  kReproductiveStatus,
  kBirthDate,
  kBirthDateIsApproximate,
  kWeightGrams,
  kPrimaryColor,
  kSecondaryColor,
  kCoatType,
  kCoatCondition,
  kClinicName,
  kClinicPhone,
  kVaccineName,
  kVaccineExpiration,
  kAllergies,
  kMedications,
  kMedicalNotes,
  kBehavioralNotes,
  kHandlingInstructions,
  kGroomingPreferences,
  kGroomerPublicId,
  kServicePublicId,
  kHaircutStyle,
  kBladeInformation,
  kGuardInformation,
  kShampooPreference,
  kSpecialInstructions,
  kInternalNotes,
  kStatus,
  kCreatedAt,
  kUpdatedAt,
  kRowId,
};

std::optional<bool> spayed_neutered_from_db(std::string_view stored) {
  if (stored == "spayed" || stored == "neutered") return true;
  if (stored == "intact") return false;
  return std::nullopt;
}

// Blank-to-none for a column that may also be NULL (a missing joined row).
std::optional<std::string> non_blank_column(const database::Statement& row, int column) {
  return non_blank_optional(row.column_optional_text(column));
}

// A public id of a joined row; a missing row or an empty id gives none.
std::optional<std::string> public_id_column(const database::Statement& row, int column) {
  auto id = row.column_optional_text(column);
  if (id && id->empty()) return std::nullopt;
  return id;
}

// The pet's columns, without its warnings and photos.
RepositoryResult<Pet> map_pet_row(const database::Statement& row) {
  Pet pet;
  const auto birth_date = row.column_optional_text(kBirthDate);
  const bool approximate = row.column_int64(kBirthDateIsApproximate) != 0;
  if (approximate && birth_date) {
    auto year = parse_calendar_date(*birth_date);
    if (!year) return Unexpected(std::move(year).error());
    pet.approximate_age_years = static_cast<std::uint16_t>(std::clamp(current_utc_year() - *year, 0, 65535));
  }
  if (!approximate) pet.birthday = birth_date;
  auto created_at = format_rfc3339_ms(row.column_int64(kCreatedAt));
  if (!created_at) return Unexpected(std::move(created_at).error());
  auto updated_at = format_rfc3339_ms(row.column_int64(kUpdatedAt));
  if (!updated_at) return Unexpected(std::move(updated_at).error());

  pet.id = row.column_text(kPublicId);
  pet.client_id = row.column_text(kClientPublicId);
  pet.name = row.column_text(kName);
  pet.species = row.column_text(kSpecies);
  pet.breed = row.column_text(kBreed);
  pet.mixed_breed = row.column_int64(kIsMixedBreed) != 0;
  pet.sex = row.column_text(kSex);
  pet.spayed_neutered = spayed_neutered_from_db(row.column_text(kReproductiveStatus));
  if (const auto grams = row.column_optional_int64(kWeightGrams)) pet.weight_lbs = grams_to_pounds(*grams);
  pet.primary_color = non_blank_column(row, kPrimaryColor);
  pet.secondary_color = non_blank_column(row, kSecondaryColor);
  pet.coat_type = non_blank_column(row, kCoatType);
  pet.coat_condition = non_blank_column(row, kCoatCondition);
  pet.veterinarian = non_blank_column(row, kClinicName);
  pet.veterinarian_phone = non_blank_column(row, kClinicPhone);
  pet.vaccine_information = row.column_optional_text(kVaccineName);
  pet.vaccine_expiration = row.column_optional_text(kVaccineExpiration);
  pet.allergies = non_blank_column(row, kAllergies);
  pet.medications = non_blank_column(row, kMedications);
  pet.medical_notes = non_blank_column(row, kMedicalNotes);
  pet.behavioral_notes = non_blank_column(row, kBehavioralNotes);
  pet.handling_instructions = non_blank_column(row, kHandlingInstructions);
  pet.grooming_preferences = non_blank_column(row, kGroomingPreferences);
  pet.preferred_groomer_id = public_id_column(row, kGroomerPublicId);
  pet.typical_service_id = public_id_column(row, kServicePublicId);
  pet.haircut_style = non_blank_column(row, kHaircutStyle);
  pet.blade_information = non_blank_column(row, kBladeInformation);
  pet.guard_information = non_blank_column(row, kGuardInformation);
  pet.shampoo_preference = non_blank_column(row, kShampooPreference);
  pet.special_instructions = non_blank_column(row, kSpecialInstructions);
  pet.internal_notes = non_blank_column(row, kInternalNotes);
  pet.status = row.column_text(kStatus) == "active" ? "active" : "archived";
  pet.created_at = std::move(*created_at);
  pet.updated_at = std::move(*updated_at);
  return pet;
}

template <typename T>
void put_if_present(Json& json, std::string_view key, const std::optional<T>& value) {
  if (value) json[std::string(key)] = *value;
}

}  // namespace

RepositoryResult<std::optional<Pet>> load_pet(database::Connection& connection, std::int64_t pet_row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Pet>> {
    auto select = connection.prepare(kSelectPetById);
    select.bind_int64(1, pet_row_id);
    if (!select.step()) return std::optional<Pet>();
    auto pet = map_pet_row(select);
    if (!pet) return Unexpected(std::move(pet).error());
    auto warnings = load_pet_warnings(connection, pet_row_id);
    if (!warnings) return Unexpected(std::move(warnings).error());
    pet->warnings = std::move(*warnings);
    auto photos = load_pet_photos(connection, pet_row_id);
    if (!photos) return Unexpected(std::move(photos).error());
    pet->photos = std::move(*photos);
    return std::optional<Pet>(std::move(*pet));
  });
}

RepositoryResult<std::optional<Pet>> find_pet_by_public_id(database::Connection& connection,
                                                           std::string_view public_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Pet>> {
    auto select = connection.prepare(kSelectPetId);
    select.bind_text(1, public_id);
    if (!select.step()) return std::optional<Pet>();
    return load_pet(connection, select.column_int64(0));
  });
}

RepositoryResult<std::vector<Pet>> load_pets(database::Connection& connection,
                                             const std::vector<std::int64_t>& pet_row_ids) {
  const std::span<const std::int64_t> keys(pet_row_ids);
  auto pets = returning_repository_errors(
      [&] { return read_by_key<Pet>(connection, kSelectPetsByIds, keys, kRowId, map_pet_row); });
  if (!pets) return Unexpected(std::move(pets).error());
  auto warnings = load_warnings_of_pets(connection, keys);
  if (!warnings) return Unexpected(std::move(warnings).error());
  auto photos = load_photos_of_pets(connection, keys);
  if (!photos) return Unexpected(std::move(photos).error());
  attach_lists(*pets, *warnings, &Pet::warnings);
  attach_lists(*pets, *photos, &Pet::photos);
  return in_key_order(keys, *pets, "pet");
}

Json pet_json(const Pet& pet) {
  Json json = Json::object();
  json["id"] = pet.id;
  json["clientId"] = pet.client_id;
  json["name"] = pet.name;
  json["species"] = pet.species;
  json["breed"] = pet.breed;
  json["mixedBreed"] = pet.mixed_breed;
  json["sex"] = pet.sex;
  put_if_present(json, "spayedNeutered", pet.spayed_neutered);
  put_if_present(json, "birthday", pet.birthday);
  put_if_present(json, "approximateAgeYears", pet.approximate_age_years);
  put_if_present(json, "weightLbs", pet.weight_lbs);
  put_if_present(json, "primaryColor", pet.primary_color);
  put_if_present(json, "secondaryColor", pet.secondary_color);
  put_if_present(json, "coatType", pet.coat_type);
  put_if_present(json, "coatCondition", pet.coat_condition);
  put_if_present(json, "veterinarian", pet.veterinarian);
  put_if_present(json, "veterinarianPhone", pet.veterinarian_phone);
  put_if_present(json, "vaccineInformation", pet.vaccine_information);
  put_if_present(json, "vaccineExpiration", pet.vaccine_expiration);
  put_if_present(json, "allergies", pet.allergies);
  put_if_present(json, "medications", pet.medications);
  put_if_present(json, "medicalNotes", pet.medical_notes);
  put_if_present(json, "behavioralNotes", pet.behavioral_notes);
  put_if_present(json, "handlingInstructions", pet.handling_instructions);
  put_if_present(json, "groomingPreferences", pet.grooming_preferences);
  put_if_present(json, "preferredGroomerId", pet.preferred_groomer_id);
  put_if_present(json, "typicalServiceId", pet.typical_service_id);
  put_if_present(json, "haircutStyle", pet.haircut_style);
  put_if_present(json, "bladeInformation", pet.blade_information);
  put_if_present(json, "guardInformation", pet.guard_information);
  put_if_present(json, "shampooPreference", pet.shampoo_preference);
  put_if_present(json, "specialInstructions", pet.special_instructions);
  put_if_present(json, "internalNotes", pet.internal_notes);
  json["status"] = pet.status;
  json["createdAt"] = pet.created_at;
  json["updatedAt"] = pet.updated_at;
  Json warnings = Json::array();
  for (const PetWarning& warning : pet.warnings) warnings.push_back(pet_warning_to_json(warning));
  json["warnings"] = std::move(warnings);
  Json photos = Json::array();
  for (const PetPhoto& photo : pet.photos) photos.push_back(pet_photo_to_json(photo));
  json["photos"] = std::move(photos);
  return json;
}

void to_json(Json& json, const Pet& pet) { json = pet_json(pet); }

RepositoryResult<void> audit_pet(database::Connection& connection, std::string_view action, std::int64_t pet_row_id,
                                 std::string_view pet_public_id, std::string_view summary, const Pet& pet) {
  return insert_audit_log_entry(connection, {action, "pet", pet_row_id, pet_public_id, summary}, pet_json(pet));
}

}  // namespace tolvane::repository
