#include "repository/imports/import_held_records.h"

#include <fmt/format.h>

#include <string_view>

#include "repository/core/time.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_link_names.h"
#include "repository/imports/import_matching.h"
#include "repository/imports/import_values.h"

namespace tolvane::repository {
namespace {

// ?1 the owner, ?2 the newest pet before the file, ?3 the pet ID.
constexpr std::string_view kHeldPetById =
    "SELECT p.id FROM pets p JOIN pet_external_ids k ON k.pet_id=p.id "
    "WHERE p.client_id=?1 AND p.id<=?2 AND k.external_id=?3 LIMIT 1";
// ?1 the owner, ?2 the newest pet before the file, ?3 the row's pet ID (NULL
// when none): a pet carrying another pet ID is another pet of that name.
constexpr std::string_view kHeldPetsOfOwner =
    "SELECT p.id,p.name FROM pets p WHERE p.client_id=?1 AND p.id<=?2 "
    "AND NOT EXISTS(SELECT 1 FROM pet_external_ids k WHERE k.pet_id=p.id AND k.external_id<>?3) ORDER BY p.id";
// ?1 the pet, ?2 the newest visit before the file, ?3 the visit ID or the start.
constexpr std::string_view kHeldVisitById =
    "SELECT 1 FROM appointments WHERE pet_id=?1 AND id<=?2 AND public_id=?3 LIMIT 1";
constexpr std::string_view kHeldVisitAtStart =
    "SELECT 1 FROM appointments WHERE pet_id=?1 AND id<=?2 AND starts_at=?3 LIMIT 1";
// ?1 the pet, ?2 the newest grooming record before the file, ?3 the visit ID or the time.
constexpr std::string_view kHeldRecordByVisitId =
    "SELECT 1 FROM grooming_records g JOIN appointments a ON a.id=g.appointment_id "
    "WHERE g.pet_id=?1 AND g.id<=?2 AND a.public_id=?3 LIMIT 1";
// ?1 the pet, ?2 the newest grooming record before the file.
constexpr std::string_view kHeldRecordTimes = "SELECT groomed_at FROM grooming_records WHERE pet_id=?1 AND id<=?2";

// "Biscuit (Ann Lee)": the pet and its owner, as the sentences name them.
std::string pet_and_owner(database::Connection& connection, std::int64_t pet_id) {
  auto names = connection.prepare(fmt::format(
      "SELECT p.name,{} FROM pets p JOIN clients c ON c.id=p.client_id WHERE p.id=?1", kImportClientNameColumn));
  names.bind_all(pet_id);
  if (!names.step()) return "this pet";
  return fmt::format("{} ({})", names.column_text(0), names.column_text(1));
}

template <typename Key>
bool found(database::Connection& connection, std::string_view query, std::int64_t pet_id, std::int64_t last_before,
           const Key& key) {
  auto statement = connection.prepare(query);
  statement.bind_all(pet_id, last_before, key);
  return statement.step();
}

// The pet the row names, noted for its writer, or none when the writer will refuse the row.
std::optional<std::int64_t> row_pet(database::Connection& connection, const ImportRow& row,
                                    const ImportEarlierRows& earlier) {
  auto pet = match_import_pet(connection, row);
  if (!pet) return std::nullopt;
  const std::int64_t pet_id = pet->id;
  earlier.note_row_link(row.source_row, std::move(*pet));
  return pet_id;
}

// The instant the row's writer would store, or none when it will refuse the row.
std::optional<std::int64_t> row_time(const ImportRow& row, std::string_view date_field, std::string_view time) {
  const auto date = import_row_value(row, date_field);
  if (!date) return std::nullopt;
  auto instant = parse_import_time(*date, time);
  return instant ? std::optional(*instant) : std::nullopt;
}

// Whether the pet has a grooming record on the day an imported row's record
// would be stored (at noon UTC of the file's date, `noon`): one stored so by
// an import, or one the desk recorded at any time of that day on the shop's
// calendar.
bool groomed_on_day(database::Connection& connection, std::int64_t pet_id, std::int64_t last_before,
                    std::int64_t noon) {
  const auto day = utc_date_text(noon);
  auto records = connection.prepare(kHeldRecordTimes);
  records.bind_all(pet_id, last_before);
  while (records.step()) {
    const std::int64_t groomed_at = records.column_int64(0);
    if (groomed_at == noon) return true;
    if (const auto local_day = local_date_text(groomed_at); day && local_day && *local_day == *day) return true;
  }
  return false;
}

// "The shop already holds this pet: Rex (Poodle, pet ID “P-1”) of Ada Moss,
// with the same name and owner.": its breed (else species) and pet ID tell
// two pets of one name and owner apart.
HeldRecord held_pet_sentence(database::Connection& connection, std::int64_t pet_id, std::string_view how) {
  auto pet = connection.prepare(
      fmt::format("SELECT p.name,coalesce(nullif(p.breed,''),p.species),"
                  "(SELECT external_id FROM pet_external_ids WHERE pet_id=p.id ORDER BY id DESC LIMIT 1),{} "
                  "FROM pets p JOIN clients c ON c.id=p.client_id WHERE p.id=?1",
                  kImportClientNameColumn));
  pet.bind_all(pet_id);
  if (!pet.step()) return {fmt::format("The shop already holds this pet, {}.", how)};  // never: just found
  const std::string told = pet.column_is_null(2)
                               ? pet.column_text(1)
                               : fmt::format("{}, pet ID \u201c{}\u201d", pet.column_text(1), pet.column_text(2));
  return {fmt::format("The shop already holds this pet: {} ({}) of {}, {}.", pet.column_text(0), told,
                      pet.column_text(3), how)};
}

}  // namespace

std::optional<HeldRecord> held_pet(database::Connection& connection, const ImportRow& row, ImportEarlierRows& earlier) {
  const auto name = import_row_value(row, "pet.name");
  if (!name) return std::nullopt;
  auto link = match_import_owner(connection, row);
  if (!link) return std::nullopt;
  const std::int64_t owner = link->id;
  earlier.note_row_link(row.source_row, std::move(*link));
  const std::int64_t last_before = earlier.last_pet_before_file();
  if (const auto id = import_row_external_id(row, "pet.external_id"); id && *id) {
    auto pet = connection.prepare(kHeldPetById);
    pet.bind_all(owner, last_before, **id);
    if (pet.step())
      return held_pet_sentence(connection, pet.column_int64(0), fmt::format("with pet ID \u201c{}\u201d", **id));
  }
  const std::string name_key = import_name_key(*name);
  auto pets = connection.prepare(kHeldPetsOfOwner);
  const auto pet_id = import_row_external_id(row, "pet.external_id");
  pets.bind_all(owner, last_before, pet_id && *pet_id ? std::optional(**pet_id) : std::nullopt);
  while (pets.step())
    if (import_name_key(pets.column_text(1)) == name_key)
      return held_pet_sentence(connection, pets.column_int64(0), "with the same name and owner");
  return std::nullopt;
}

std::optional<HeldRecord> held_visit(database::Connection& connection, const ImportRow& row,
                                     ImportEarlierRows& earlier) {
  const auto pet = row_pet(connection, row, earlier);
  if (!pet) return std::nullopt;
  const std::int64_t last_before = earlier.last_visit_before_file();
  const auto said = [&](std::string_view how) {
    return HeldRecord{
        fmt::format("The shop already holds this appointment: {}, {}.", pet_and_owner(connection, *pet), how)};
  };
  if (const auto id = import_row_value(row, "appointment.external_id"))
    if (found(connection, kHeldVisitById, *pet, last_before, *id))
      return said(fmt::format("with visit ID \u201c{}\u201d", *id));
  const auto starts_at = row_time(row, "appointment.date", import_row_value(row, "appointment.time").value_or("09:00"));
  if (starts_at && found(connection, kHeldVisitAtStart, *pet, last_before, *starts_at))
    return said("at the same date and time");
  return std::nullopt;
}

std::optional<HeldRecord> held_grooming_record(database::Connection& connection, const ImportRow& row,
                                               ImportEarlierRows& earlier) {
  const auto pet = row_pet(connection, row, earlier);
  if (!pet) return std::nullopt;
  const std::int64_t last_before = earlier.last_grooming_record_before_file();
  const auto said = [&](std::string_view how) {
    return HeldRecord{
        fmt::format("The shop already holds this grooming record: {}, {}.", pet_and_owner(connection, *pet), how)};
  };
  if (const auto id = import_row_value(row, "groom.external_id"))
    if (found(connection, kHeldRecordByVisitId, *pet, last_before, *id))
      return said(fmt::format("on the visit with ID \u201c{}\u201d", *id));
  if (const auto groomed_at = row_time(row, "groom.date", "12:00");
      groomed_at && groomed_on_day(connection, *pet, last_before, *groomed_at))
    return said("groomed on the same day");
  return std::nullopt;
}

}  // namespace tolvane::repository
