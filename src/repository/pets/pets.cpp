/*
 * Reads pets out of the database as complete records and writes those records as JSON. One select
 * text serves both the single and the batch read, and map_pet_row turns each of its rows into a
 * Pet. The loaders then add warnings and photos from queries of their own. Every JSON form goes
 * through write_pet_members, so page replies and audit rows share the same keys. Nothing is cached
 * between calls: each load reads the connection the caller passes in.
 */
#include "repository/pets/pets.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "repository/core/audit.h"
#include "repository/core/record_lists.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "util/json_text_writer.h"
#include "util/json_tree_writer.h"

namespace tolvane::repository {
namespace {

// The order of these columns must match PetColumn exactly, because rows are read by position. The
// inner join on clients means a pet is found only with its client row, while the left joins keep a
// pet that has no veterinarian, groomer or service. Both vaccination subqueries sort the same way,
// with the id breaking ties, so the name and the expiration date come from the same row. The
// trailing space lets a WHERE clause be appended.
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
// IN promises no row order, so load_pets puts the records back into the requested order itself.
const std::string kSelectPetsByIds = std::string(kPetColumns) + "WHERE p.id IN " + std::string(kKeyListSet);

constexpr std::string_view kSelectPetId = "SELECT id FROM pets WHERE public_id=?1";

// Columns of kPetColumns.
enum PetColumn : int {
  // Counting starts at 0, as SQLite numbers result columns, and runs to 36 for kRowId. A column
  // added in the middle of the select must be added at the same place here, or every later field
  // reads its neighbour's value.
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
  // Not part of the Pet record; load_pets uses it as the key that ties a row to its warnings and
  // photos.
  kRowId,
};

// Folds the stored words into a yes or no: "neutered" gives true, "intact" gives false, and any
// other text gives none, which leaves the key out of the JSON.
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
  // An approximate pet without a birth date gets neither an age nor a birthday.
  if (approximate && birth_date) {
    auto year = parse_calendar_date(*birth_date);
    if (!year) return Unexpected(std::move(year).error());
    // The age is the difference of calendar years, ignoring month and day, and is worked out anew
    // on each read. A stored "2015-11-30" read in 2024 gives 9. A year still to come would give a
    // negative number, which the clamp turns into 0 before the cast to an unsigned type could wrap
    // it.
    pet.approximate_age_years = static_cast<std::uint16_t>(std::clamp(current_utc_year() - *year, 0, 65535));
  }
  // An approximate date is never shown as a birthday, so a record carries at most one of birthday
  // and approximate age.
  if (!approximate) pet.birthday = birth_date;
  // Both time stamps are converted before the remaining fields are filled, so an unreadable one
  // fails the whole row instead of leaving a half-filled pet.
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
  // A NULL weight leaves the member empty instead of reporting zero pounds.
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

}  // namespace

RepositoryResult<std::optional<Pet>> load_pet(database::Connection& connection, std::int64_t pet_row_id) {
  // The lambda spells out its return type because its returns differ: an optional in some places,
  // an Unexpected in others, from which the compiler could not deduce one type.
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Pet>> {
    auto select = connection.prepare(kSelectPetById);
    select.bind_int64(1, pet_row_id);
    // No row is a success holding an empty optional, so callers must check both the result and the
    // optional inside it.
    if (!select.step()) return std::optional<Pet>();
    auto pet = map_pet_row(select);
    if (!pet) return Unexpected(std::move(pet).error());
    // Warnings and photos are found by row id, not public id. If either list fails to load, the
    // error is returned and the pet is dropped, so a caller never sees a pet with a list silently
    // missing.
    auto warnings = load_pet_warnings(connection, pet_row_id);
    if (!warnings) return Unexpected(std::move(warnings).error());
    pet->warnings = std::move(*warnings);
    auto photos = load_pet_photos(connection, pet_row_id);
    if (!photos) return Unexpected(std::move(photos).error());
    pet->photos = std::move(*photos);
    return std::optional<Pet>(std::move(*pet));
  });
}

// Only translates the public id to a row id and leaves the rest to load_pet, so both lookups give
// the same record.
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
  // Gives pets keyed by row id rather than a plain list, which the later steps rely on.
  auto pets = returning_repository_errors(
      [&] { return read_by_key<Pet>(connection, kSelectPetsByIds, keys, kRowId, map_pet_row); });
  if (!pets) return Unexpected(std::move(pets).error());
  auto warnings = load_warnings_of_pets(connection, keys);
  if (!warnings) return Unexpected(std::move(warnings).error());
  auto photos = load_photos_of_pets(connection, keys);
  if (!photos) return Unexpected(std::move(photos).error());
  // Lists are attached while the pets are still keyed by row id. Pet has no row id member, so
  // after in_key_order there would be nothing to match them by. A pet without warnings has no
  // entry in the map and keeps its empty list.
  attach_lists(*pets, *warnings, &Pet::warnings);
  attach_lists(*pets, *photos, &Pet::photos);
  // For keys 7 and 3 the result is pet 7, then pet 3, whatever order the rows came in. A key
  // without a pet is reported here, after all three reads.
  return in_key_order(keys, *pets, "pet");
}

// The call order is the key order of the output, audit text included. From clientId to
// internalNotes the keys match the 32 input keys of pets_input.h. A new field needs a line here as
// well as in map_pet_row.
template <typename Out, typename Text, typename Instant>
void write_pet_members(Out& out, const BasicPet<Text, Instant>& pet) {
  out.member("id", pet.id);
  out.member("clientId", pet.client_id);
  out.member("name", pet.name);
  out.member("species", pet.species);
  out.member("breed", pet.breed);
  out.member("mixedBreed", pet.mixed_breed);
  out.member("sex", pet.sex);
  // An intact pet holds false, which is a value, so the key is written; only an unrecorded state
  // omits it.
  out.member_if_present("spayedNeutered", pet.spayed_neutered);
  out.member_if_present("birthday", pet.birthday);
  out.member_if_present("approximateAgeYears", pet.approximate_age_years);
  out.member_if_present("weightLbs", pet.weight_lbs);
  out.member_if_present("primaryColor", pet.primary_color);
  out.member_if_present("secondaryColor", pet.secondary_color);
  out.member_if_present("coatType", pet.coat_type);
  out.member_if_present("coatCondition", pet.coat_condition);
  out.member_if_present("veterinarian", pet.veterinarian);
  out.member_if_present("veterinarianPhone", pet.veterinarian_phone);
  out.member_if_present("vaccineInformation", pet.vaccine_information);
  out.member_if_present("vaccineExpiration", pet.vaccine_expiration);
  out.member_if_present("allergies", pet.allergies);
  out.member_if_present("medications", pet.medications);
  out.member_if_present("medicalNotes", pet.medical_notes);
  out.member_if_present("behavioralNotes", pet.behavioral_notes);
  out.member_if_present("handlingInstructions", pet.handling_instructions);
  out.member_if_present("groomingPreferences", pet.grooming_preferences);
  out.member_if_present("preferredGroomerId", pet.preferred_groomer_id);
  out.member_if_present("typicalServiceId", pet.typical_service_id);
  out.member_if_present("haircutStyle", pet.haircut_style);
  out.member_if_present("bladeInformation", pet.blade_information);
  out.member_if_present("guardInformation", pet.guard_information);
  out.member_if_present("shampooPreference", pet.shampoo_preference);
  out.member_if_present("specialInstructions", pet.special_instructions);
  out.member_if_present("internalNotes", pet.internal_notes);
  out.member("status", pet.status);
  out.member("createdAt", pet.created_at);
  out.member("updatedAt", pet.updated_at);
  // The nested writers are instantiated for the same Out, so each must also exist for every writer
  // type listed below.
  out.array_member("warnings", pet.warnings, write_pet_warning_members<Out>);
  out.array_member("photos", pet.photos, write_pet_photo_members<Out>);
}

// The template body is visible only in this source file, so other files can link only to the
// combinations instantiated here. A new writer or record type needs its own line.
template void write_pet_members(JsonTreeWriter&, const Pet&);
template void write_pet_members(JsonTextWriter&, const Pet&);
template void write_pet_members(JsonTextWriter&, const PetView&);

Json pet_json(const Pet& pet) {
  return JsonTreeWriter::object([&](JsonTreeWriter& out) { write_pet_members(out, pet); });
}

void to_json(Json& json, const Pet& pet) { json = pet_json(pet); }

// Records the pet exactly as passed and reloads nothing, so the caller must hand over the state
// after the change. The row id is a separate argument because Pet does not carry it.
RepositoryResult<void> audit_pet(database::Connection& connection, std::string_view action, std::int64_t pet_row_id,
                                 std::string_view pet_public_id, std::string_view summary, const Pet& pet) {
  return insert_audit_log_entry(connection, {action, "pet", pet_row_id, pet_public_id, summary}, pet_json(pet));
}

}  // namespace tolvane::repository
