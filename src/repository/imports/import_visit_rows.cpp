/*
 * Turns one imported row into a stored visit: an appointment row becomes an appointment with its
 * service lines, and a grooming-history row becomes a grooming record tied to an appointment. Both
 * entry points read and check the cells, resolve the pet, its owner and the groomer, and only then
 * insert, so each refusal they return comes before their first INSERT. The two kinds of row meet
 * through the appointment's public id: an appointment row stores it, and a later history row with
 * the same id joins that visit instead of making its own. Appointments therefore have to be
 * imported before their history.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "repository/core/time.h"
#include "repository/imports/import_groomer_matching.h"
#include "repository/imports/import_matching.h"
#include "repository/imports/import_row_writers.h"
#include "repository/imports/import_values.h"
#include "repository/imports/import_visit_services.h"
#include "util/clock.h"
#include "util/unicode_text.h"

namespace tolvane::repository {
namespace {

// Values are bound by position, so the order of bind_all must follow ?1 to ?14; ?14 fills both
// created_at and updated_at. The fixed booking_source 'import' is what imported_visit_to_groom
// later looks for, so the two must change together.
constexpr std::string_view kInsertAppointment =
    "INSERT INTO appointments(client_id,pet_id,groomer_id,scheduled_date_local,starts_at,ends_at,timezone,status,"
    "appointment_kind,booking_source,requested_services_summary,expected_price_minor,internal_notes,completed_at,"
    "cancelled_at,no_show_at,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,'UTC',?7,'scheduled','import',?8,?9,?10,?11,?12,?13,?14,?14)";
// The one instant bound to ?4 fills both groomed_at and completed_at.
constexpr std::string_view kInsertGroomingRecord =
    "INSERT INTO grooming_records(appointment_id,pet_id,groomer_id,groomed_at,completed_at,total_price_minor,"
    "haircut_style,blade_information,guard_information,shampoo,coat_condition,behavior,grooming_notes,internal_notes,"
    "created_at,updated_at) VALUES (?1,?2,?3,?4,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?14)";

// Length of a visit whose row gives neither a duration nor a service, and of an appointment made
// from a history row.
constexpr std::int64_t kDefaultMinutes = 60;

// The pet a visit row is for and its owner, who becomes the visit's client.
struct VisitPet {
  std::int64_t pet_id = 0;
  std::int64_t client_id = 0;
};

// Matched already by the look for a record the shop holds, when it found
// one; the link's warning goes to the row's.
RepositoryResult<VisitPet> find_visit_pet(database::Connection& connection, const ImportRow& row,
                                          const ImportEarlierRows& earlier, ImportRowWarnings& warnings) {
  // A link already found for this source row is used as it is; the pet is matched from the row's
  // cells only when there is none.
  auto linked = earlier.row_link(row.source_row);
  auto pet = linked ? RepositoryResult<ImportLink>(std::move(*linked)) : match_import_pet(connection, row);
  if (!pet) return Unexpected(std::move(pet).error());
  if (pet->warning) warnings.push_back(std::move(*pet->warning));
  // The client comes from the pet's own record and not from the row, so a visit cannot name a
  // client who differs from the pet's owner.
  auto owner = connection.prepare("SELECT client_id FROM pets WHERE id=?1");
  owner.bind_all(pet->id);
  if (!owner.step()) return Unexpected(RepositoryError::not_found("pet"));
  return VisitPet{pet->id, owner.column_int64(0)};
}

// The groomer the row names, its warning (a groomer the shop does not have) added to the row's.
RepositoryResult<std::optional<std::int64_t>> visit_groomer(database::Connection& connection,
                                                            std::optional<std::string_view> name,
                                                            ImportRowWarnings& warnings) {
  auto groomer = match_import_groomer(connection, name);
  if (!groomer) return Unexpected(std::move(groomer).error());
  if (groomer->warning) warnings.push_back(std::move(*groomer->warning));
  // May be none, in which case the visit is stored without a groomer and the row still goes in.
  return groomer->staff_id;
}

// The stored status of another program's status word (already lower-cased).
RepositoryResult<std::string_view> appointment_status(std::string_view word) {
  // Keys are lower case because the word arrives lower-cased; an entry with a capital letter would
  // not match. The second of each pair is the text written to the status column, and status_times
  // compares against the same spellings.
  static constexpr std::array<ImportAlias, 19> kStatuses = {{
      {"scheduled", "scheduled"},
      {"booked", "scheduled"},
      {"confirmed", "confirmed"},
      {"arrived", "arrived"},
      {"checked in", "checked_in"},
      {"checked_in", "checked_in"},
      {"in progress", "in_progress"},
      {"in_progress", "in_progress"},
      {"ready", "ready_for_pickup"},
      {"ready for pickup", "ready_for_pickup"},
      {"ready_for_pickup", "ready_for_pickup"},
      {"completed", "completed"},
      {"complete", "completed"},
      {"done", "completed"},
      {"cancelled", "cancelled"},
      {"canceled", "cancelled"},
      {"no show", "no_show"},
      {"no_show", "no_show"},
      {"no-show", "no_show"},
  }};
  // The view handed back is the table's own text and not part of the word, so the caller may pass
  // a temporary string and keep the result.
  if (const auto status = import_alias(kStatuses, word)) return *status;
  // A word outside the table refuses the row instead of falling back to "scheduled"; that default
  // is for a blank or missing cell only.
  return Unexpected(RepositoryError::validation(fmt::format("Unknown appointment status \u201c{}\u201d.", word)));
}

// When the visit reached its status: a completed one at its start, a
// cancelled or missed one now.
struct StatusTimes {
  std::optional<std::int64_t> completed_at;
  std::optional<std::int64_t> cancelled_at;
  std::optional<std::int64_t> no_show_at;
};

// At most one of the three times is set; for a status such as "scheduled" or "arrived" all stay
// empty and are stored as NULL.
StatusTimes status_times(std::string_view status, std::int64_t starts_at, std::int64_t now) {
  StatusTimes times;
  if (status == "completed") times.completed_at = starts_at;
  if (status == "cancelled") times.cancelled_at = now;
  if (status == "no_show") times.no_show_at = now;
  return times;
}

// A visit this program exported is named by its public id; the visit an
// import makes from that row keeps it, so the grooming history exported with
// it finds the visit. Any other identifier, or one the shop already holds, is
// left: the visit keeps the id it was given.
void keep_visit_identifier(database::Connection& connection, std::int64_t appointment_id,
                           std::optional<std::string_view> identifier) {
  // Only exactly 32 characters of 0-9 and a-f pass; an upper-case letter or a dash leaves the
  // visit's given id in place.
  if (!identifier || identifier->size() != 32 || !std::all_of(identifier->begin(), identifier->end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
      }))
    return;
  // When the id is already taken the UPDATE changes no row, so a repeated identifier is no
  // failure: the first visit keeps it and the later one stays under its own id.
  connection
      .prepare(
          "UPDATE appointments SET public_id=?1 WHERE id=?2 "
          "AND NOT EXISTS(SELECT 1 FROM appointments WHERE public_id=?1)")
      .bind_all(*identifier, appointment_id)
      .run();
}

// An imported visit of the pet, named by the grooming-history row's visit
// identifier, that has no grooming record yet.
struct BookedVisit {
  std::int64_t appointment_id = 0;
  std::int64_t starts_at = 0;
  std::optional<std::int64_t> groomer_id;
};

// The pet must match as well as the id, so a history row cannot attach to another pet's visit.
// Because a visit that has a record is passed over, a second history row with the same identifier
// gets an appointment of its own.
std::optional<BookedVisit> imported_visit_to_groom(database::Connection& connection, std::int64_t pet_id,
                                                   std::optional<std::string_view> identifier) {
  if (!identifier) return std::nullopt;
  auto visit = connection.prepare(
      "SELECT a.id,a.starts_at,a.groomer_id FROM appointments a WHERE a.public_id=?1 AND a.pet_id=?2 "
      "AND a.booking_source='import' AND NOT EXISTS(SELECT 1 FROM grooming_records g WHERE g.appointment_id=a.id)");
  visit.bind_all(*identifier, pet_id);
  if (!visit.step()) return std::nullopt;
  // A NULL groomer is turned into none here, since reading the column as an integer would give 0,
  // which would pass for an id.
  return BookedVisit{visit.column_int64(0), visit.column_int64(1),
                     visit.column_is_null(2) ? std::nullopt : std::optional(visit.column_int64(2))};
}

}  // namespace

// Example: a row dated 2024-03-05 with no time and no duration, naming services of 30 and 45
// minutes, is stored from 09:00 to 10:15 UTC with status "scheduled".
RepositoryResult<void> import_appointment_row(database::Connection& connection, const ImportRow& row,
                                              ImportEarlierRows& earlier, ImportRowWarnings& warnings) {
  const auto date = import_row_value(row, "appointment.date");
  if (!date) return Unexpected(RepositoryError::validation("Appointment date is required."));
  auto starts_at = parse_import_time(*date, import_row_value(row, "appointment.time").value_or("09:00"));
  if (!starts_at) return Unexpected(std::move(starts_at).error());
  auto visit = find_visit_pet(connection, row, earlier, warnings);
  if (!visit) return Unexpected(std::move(visit).error());
  const auto groomer = visit_groomer(connection, import_row_value(row, "appointment.groomer"), warnings);
  if (!groomer) return Unexpected(std::move(groomer).error());
  const auto service_text = import_row_value(row, "appointment.service");
  auto services = read_visit_services(connection, service_text);
  if (!services) return Unexpected(std::move(services).error());
  auto duration = parse_import_duration(import_row_value(row, "appointment.duration_minutes"));
  if (!duration) return Unexpected(std::move(duration).error());
  // Without a length of its own a booked visit takes as long as its services.
  const std::int64_t minutes = duration->has_value() ? **duration
                               : services->empty()   ? kDefaultMinutes
                                                     : default_minutes(*services);
  auto price = parse_import_price(import_row_value(row, "appointment.price"));
  if (!price) return Unexpected(std::move(price).error());
  auto status = appointment_status(lower_case(import_row_value(row, "appointment.status").value_or("scheduled")));
  if (!status) return Unexpected(std::move(status).error());
  // Instants are in milliseconds, so 75 minutes add 4,500,000; a sum that fails the check refuses
  // the row.
  auto ends_at = checked_add(*starts_at, minutes * 60'000);
  if (!ends_at) return Unexpected(std::move(ends_at).error());
  // Read once, so a cancelled or missed visit carries the same instant in its status time and in
  // created_at.
  const std::int64_t now = now_unix_ms();
  const StatusTimes times = status_times(*status, *starts_at, now);
  // The local date is the UTC day of the start, in keeping with the 'UTC' timezone the INSERT
  // writes.
  auto scheduled_date = utc_date_text(*starts_at);
  if (!scheduled_date) return Unexpected(std::move(scheduled_date).error());
  connection.prepare(kInsertAppointment)
      .bind_all(visit->client_id, visit->pet_id, *groomer, *scheduled_date, *starts_at, *ends_at, *status,
                service_text.value_or("Imported appointment"), price->value_or(0),
                import_row_value(row, "appointment.notes").value_or(""), times.completed_at, times.cancelled_at,
                times.no_show_at, now)
      .run();
  // Has to be read before the service lines go in, because each of those inserts changes the last
  // row id.
  const std::int64_t appointment_id = connection.last_insert_rowid();
  keep_visit_identifier(connection, appointment_id, import_row_value(row, "appointment.external_id"));
  insert_visit_service_lines(
      connection, appointment_id, *services,
      {.minutes = minutes,
       .price_minor = price->value_or(0),
       .adjustment_reason = import_row_value(row, "appointment.price_override_reason").value_or(""),
       .groomer_id = *groomer});
  return {};
}

RepositoryResult<void> import_grooming_history_row(database::Connection& connection, const ImportRow& row,
                                                   ImportEarlierRows& earlier, ImportRowWarnings& warnings) {
  // A blank or missing cell is stored as empty text, not as NULL.
  const auto cell = [&](std::string_view field) { return import_row_value(row, field).value_or(""); };
  const auto date = import_row_value(row, "groom.date");
  if (!date) return Unexpected(RepositoryError::validation("Groom date is required."));
  // Noon stands in for the time of day, as no time cell is read for a history row; a joined visit
  // replaces it with its own start.
  auto groomed_at = parse_import_time(*date, "12:00");
  if (!groomed_at) return Unexpected(std::move(groomed_at).error());
  auto visit = find_visit_pet(connection, row, earlier, warnings);
  if (!visit) return Unexpected(std::move(visit).error());
  // Kept apart from the match result, because a later step must tell a row that names no groomer
  // from one whose groomer was not found.
  const auto groomer_name = import_row_value(row, "groom.groomer");
  auto groomer = visit_groomer(connection, groomer_name, warnings);
  if (!groomer) return Unexpected(std::move(groomer).error());
  auto price = parse_import_price(import_row_value(row, "groom.price"));
  if (!price) return Unexpected(std::move(price).error());
  const std::string_view services = cell("groom.services");
  const std::int64_t now = now_unix_ms();
  const std::int64_t total_price = price->value_or(0);
  std::int64_t appointment_id = 0;
  if (const auto booked =
          imported_visit_to_groom(connection, visit->pet_id, import_row_value(row, "groom.external_id"))) {
    // The appointments import brought this visit already: the record joins it.
    appointment_id = booked->appointment_id;
    // The record takes the visit's start so the two agree. The appointment itself is not updated:
    // its status, price and service lines stay as its own row set them.
    groomed_at = booked->starts_at;
    // A row naming a groomer the shop does not have keeps none, as it said.
    if (!groomer_name) *groomer = booked->groomer_id;
  } else {
    auto scheduled_date = utc_date_text(*groomed_at);
    if (!scheduled_date) return Unexpected(std::move(scheduled_date).error());
    // With no visit to join, a completed appointment is made to carry the record, from 12:00 to
    // 13:00 UTC on the groom date and completed at its start. It gets no appointment_services
    // lines; the services text is kept as its summary.
    connection.prepare(kInsertAppointment)
        .bind_all(visit->client_id, visit->pet_id, *groomer, *scheduled_date, *groomed_at,
                  *groomed_at + std::int64_t{kDefaultMinutes} * 60'000, "completed", services, total_price, "",
                  *groomed_at, std::nullopt, std::nullopt, now)
        .run();
    appointment_id = connection.last_insert_rowid();
  }
  connection.prepare(kInsertGroomingRecord)
      .bind_all(appointment_id, visit->pet_id, *groomer, *groomed_at, total_price, cell("groom.style"),
                cell("groom.blade"), cell("groom.guard"), cell("groom.shampoo"), cell("groom.coat_condition"),
                cell("groom.behavior"), cell("groom.notes"), "Imported from historical records", now)
      .run();
  // The services text is kept whole as a single line bearing the full price: "Bath, Nails" at 6000
  // is one line of 6000. No line is written when the cell is blank.
  if (services.empty()) return {};
  // The last row id is the grooming record's here, so no other insert may come between that one
  // and this.
  connection
      .prepare(
          "INSERT INTO grooming_record_services(grooming_record_id,service_name_snapshot,price_minor) "
          "VALUES (?1,?2,?3)")
      .bind_all(connection.last_insert_rowid(), services, total_price)
      .run();
  return {};
}

}  // namespace tolvane::repository
