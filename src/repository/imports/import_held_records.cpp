#include "repository/imports/import_held_records.h"

#include <fmt/format.h>

#include <string_view>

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
// ?1 the owner, ?2 the newest pet before the file.
constexpr std::string_view kHeldPetsOfOwner = "SELECT id,name FROM pets WHERE client_id=?1 AND id<=?2 ORDER BY id";
// ?1 the pet, ?2 the newest visit before the file, ?3 the visit ID or the start.
constexpr std::string_view kHeldVisitById =
    "SELECT 1 FROM appointments WHERE pet_id=?1 AND id<=?2 AND public_id=?3 LIMIT 1";
constexpr std::string_view kHeldVisitAtStart =
    "SELECT 1 FROM appointments WHERE pet_id=?1 AND id<=?2 AND starts_at=?3 LIMIT 1";
// ?1 the pet, ?2 the newest grooming record before the file, ?3 the visit ID or the time.
constexpr std::string_view kHeldRecordByVisitId =
    "SELECT 1 FROM grooming_records g JOIN appointments a ON a.id=g.appointment_id "
    "WHERE g.pet_id=?1 AND g.id<=?2 AND a.public_id=?3 LIMIT 1";
constexpr std::string_view kHeldRecordAtTime =
    "SELECT 1 FROM grooming_records WHERE pet_id=?1 AND id<=?2 AND groomed_at=?3 LIMIT 1";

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
  earlier.note_row_link(row.source_row, *pet);
  return *pet;
}

// The instant the row's writer would store, or none when it will refuse the row.
std::optional<std::int64_t> row_time(const ImportRow& row, std::string_view date_field, std::string_view time) {
  const auto date = import_row_value(row, date_field);
  if (!date) return std::nullopt;
  auto instant = parse_import_time(*date, time);
  return instant ? std::optional(*instant) : std::nullopt;
}

// "The shop already holds this pet: Rex (Ada Moss), with the same name and owner."
std::string held_pet_sentence(database::Connection& connection, std::int64_t pet_id, std::string_view how) {
  return fmt::format("The shop already holds this pet: {}, {}.", pet_and_owner(connection, pet_id), how);
}

}  // namespace

std::optional<std::string> held_pet(database::Connection& connection, const ImportRow& row,
                                    const ImportEarlierRows& earlier) {
  const auto name = import_row_value(row, "pet.name");
  if (!name) return std::nullopt;
  auto owner = match_import_owner(connection, row);
  if (!owner) return std::nullopt;
  earlier.note_row_link(row.source_row, *owner);
  const std::int64_t last_before = earlier.last_pet_before_file();
  if (const auto id = import_row_external_id(row, "pet.external_id"); id && *id) {
    auto pet = connection.prepare(kHeldPetById);
    pet.bind_all(*owner, last_before, **id);
    if (pet.step())
      return held_pet_sentence(connection, pet.column_int64(0), fmt::format("with pet ID \u201c{}\u201d", **id));
  }
  const std::string name_key = import_name_key(*name);
  auto pets = connection.prepare(kHeldPetsOfOwner);
  pets.bind_all(*owner, last_before);
  while (pets.step())
    if (import_name_key(pets.column_text(1)) == name_key)
      return held_pet_sentence(connection, pets.column_int64(0), "with the same name and owner");
  return std::nullopt;
}

std::optional<std::string> held_visit(database::Connection& connection, const ImportRow& row,
                                      const ImportEarlierRows& earlier) {
  const auto pet = row_pet(connection, row, earlier);
  if (!pet) return std::nullopt;
  const std::int64_t last_before = earlier.last_visit_before_file();
  const auto said = [&](std::string_view how) {
    return fmt::format("The shop already holds this appointment: {}, {}.", pet_and_owner(connection, *pet), how);
  };
  if (const auto id = import_row_value(row, "appointment.external_id"))
    if (found(connection, kHeldVisitById, *pet, last_before, *id))
      return said(fmt::format("with visit ID \u201c{}\u201d", *id));
  const auto starts_at = row_time(row, "appointment.date", import_row_value(row, "appointment.time").value_or("09:00"));
  if (starts_at && found(connection, kHeldVisitAtStart, *pet, last_before, *starts_at))
    return said("at the same date and time");
  return std::nullopt;
}

std::optional<std::string> held_grooming_record(database::Connection& connection, const ImportRow& row,
                                                const ImportEarlierRows& earlier) {
  const auto pet = row_pet(connection, row, earlier);
  if (!pet) return std::nullopt;
  const std::int64_t last_before = earlier.last_grooming_record_before_file();
  const auto said = [&](std::string_view how) {
    return fmt::format("The shop already holds this grooming record: {}, {}.", pet_and_owner(connection, *pet), how);
  };
  if (const auto id = import_row_value(row, "groom.external_id"))
    if (found(connection, kHeldRecordByVisitId, *pet, last_before, *id))
      return said(fmt::format("on the visit with ID \u201c{}\u201d", *id));
  if (const auto groomed_at = row_time(row, "groom.date", "12:00");
      groomed_at && found(connection, kHeldRecordAtTime, *pet, last_before, *groomed_at))
    return said("groomed on the same day");
  return std::nullopt;
}

}  // namespace tolvane::repository
