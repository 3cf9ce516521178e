/*
 * Builds appointment data with plain SQL inserts, without going through the repository operations.
 * Parents come first, because each call's key feeds the next: a client, then its pet, then a
 * series or appointment, then the appointment's lines and check-in. Small rows take their values
 * as parameters, wide ones take a struct whose fields are bound by position to numbered
 * placeholders. Times are fixed UTC milliseconds, so results do not depend on the clock.
 */
#pragma once
// Rows of the appointment book written straight into a migrated shop database,
// one row per call, each call answering the new row's key. The defaults make a
// valid row; a test sets only what it is about:
//
//   const auto client = insert_client_row(connection);
//   const auto pet = insert_pet_row(connection, client);
//   const auto visit = insert_appointment_row(connection, {.client_id = client, .pet_id = pet});
//   insert_appointment_line_row(connection, {.appointment_id = visit, .service_name = "Nail trim"});

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"

namespace tolvane::repository::testing {

inline constexpr std::int64_t kVisitStartsAt = 1'740'992'400'000;  // 2025-03-03T09:00:00Z
// One hour in milliseconds, so the default visit ends at 10:00Z.
inline constexpr std::int64_t kVisitEndsAt = kVisitStartsAt + 3'600'000;
// 49 hours before the default visit, so rows look as if they were written ahead of it.
inline constexpr std::int64_t kRowsWrittenAt = 1'740'816'000'000;  // 2025-03-01T08:00:00Z

// Runs `insert` (a prepared, bound INSERT) and answers the new row's key.
inline std::int64_t inserted_row(database::Statement& insert, database::Connection& connection) {
  insert.run();
  // SQLite keeps the last rowid per connection, so `insert` must have been prepared on this same
  // connection and no other insert may come in between.
  return connection.last_insert_rowid();
}

// The last name is fixed to Moss; a test that tells clients apart does so by first name or key.
inline std::int64_t insert_client_row(database::Connection& connection, std::string_view first_name = "Ada") {
  return inserted_row(
      connection.prepare("INSERT INTO clients (first_name,last_name) VALUES (?1,'Moss')").bind_all(first_name),
      connection);
}

inline std::int64_t insert_pet_row(database::Connection& connection, std::int64_t client_id,
                                   std::string_view name = "Rex") {
  return inserted_row(connection.prepare("INSERT INTO pets (client_id,name) VALUES (?1,?2)").bind_all(client_id, name),
                      connection);
}

inline std::int64_t insert_staff_row(database::Connection& connection, std::string_view display_name = "Gina") {
  // ?1 is used twice, so the first name and the display name are the same text.
  return inserted_row(
      connection.prepare("INSERT INTO staff (first_name,display_name) VALUES (?1,?1)").bind_all(display_name),
      connection);
}

inline std::int64_t insert_service_row(database::Connection& connection, std::string_view name,
                                       std::int64_t price_minor = 4500, std::int64_t duration_minutes = 60) {
  // The parameters take price before duration, but the columns and bind_all take duration first.
  // Both are 64-bit integers, so a mix-up would still compile.
  return inserted_row(
      connection.prepare("INSERT INTO services (name,default_duration_minutes,default_price_minor) VALUES (?1,?2,?3)")
          .bind_all(name, duration_minutes, price_minor),
      connection);
}

// Defaults describe an active series of three occurrences from 3 to 31 March 2025. No date is
// computed from another, so a test that changes the start, interval or limit must also set the end
// date it expects.
struct SeriesRow {
  std::int64_t client_id = 0;
  std::int64_t pet_id = 0;
  std::optional<std::int64_t> preferred_groomer_id{};
  std::int64_t interval_count = 2;
  std::optional<std::int64_t> occurrence_limit = 3;
  std::string first_local_date = "2025-03-03";
  std::optional<std::string> ends_on_local_date = "2025-03-31";
  std::string series_status = "active";
};

// Start time, timezone and duration are fixed at 09:00, UTC and 60 minutes, which matches the
// default visit. ?9 fills both created_at and updated_at.
inline std::int64_t insert_series_row(database::Connection& connection, const SeriesRow& row) {
  return inserted_row(
      connection
          .prepare("INSERT INTO recurring_appointments (client_id,pet_id,preferred_groomer_id,interval_count,"
                   "occurrence_limit,first_local_date,local_start_time,timezone,duration_minutes,ends_on_local_date,"
                   "series_status,created_at,updated_at) VALUES (?1,?2,?3,?4,?5,?6,'09:00','UTC',60,?7,?8,?9,?9)")
          .bind_all(row.client_id, row.pet_id, row.preferred_groomer_id, row.interval_count, row.occurrence_limit,
                    row.first_local_date, row.ends_on_local_date, row.series_status, kRowsWrittenAt),
      connection);
}

// cancelled_at and no_show_at, which the record does not show, are stamped
// with updated_at when the status needs them.
struct AppointmentRow {
  // The zero keys are placeholders: set them to the keys answered by insert_client_row and
  // insert_pet_row.
  std::int64_t client_id = 0;
  std::int64_t pet_id = 0;
  std::optional<std::int64_t> groomer_id{};
  std::optional<std::int64_t> series_id{};
  std::optional<std::int64_t> occurrence_index{};  // set together with series_id
  std::int64_t starts_at = kVisitStartsAt;
  // Not derived from starts_at: a test that moves the start to 11:00 must move the end as well, or
  // the visit ends at 10:00, before it begins.
  std::int64_t ends_at = kVisitEndsAt;
  std::string status = "scheduled";
  std::string appointment_kind = "scheduled";
  std::string booking_source = "staff";
  std::string internal_notes{};
  std::string cancellation_reason{};
  std::optional<std::int64_t> expected_pickup_at{};
  // These progress times do not follow from `status`. A row with status "completed" has no
  // completed_at unless the test sets one.
  std::optional<std::int64_t> checked_in_at{};
  std::optional<std::int64_t> groom_started_at{};
  std::optional<std::int64_t> groom_completed_at{};
  std::optional<std::int64_t> ready_for_pickup_at{};
  std::optional<std::int64_t> completed_at{};
  std::int64_t created_at = kRowsWrittenAt;
  std::int64_t updated_at = kRowsWrittenAt;
};

// The local date is worked out from starts_at in UTC: 1740992400000 / 1000 gives 1740992400
// seconds, which is 2025-03-03. ?8 and ?20 each appear three times: with status "cancelled",
// cancelled_at gets updated_at, while no_show_at stays NULL because its CASE has no ELSE. The
// order of bind_all must match the placeholder numbers, so a field added in the middle means
// renumbering all that follow.
inline std::int64_t insert_appointment_row(database::Connection& connection, const AppointmentRow& row) {
  return inserted_row(
      connection
          .prepare(
              "INSERT INTO appointments (client_id,pet_id,groomer_id,recurring_appointment_id,occurrence_index,"
              "scheduled_date_local,starts_at,ends_at,timezone,status,appointment_kind,booking_source,internal_notes,"
              "cancellation_reason,expected_pickup_at,checked_in_at,groom_started_at,groom_completed_at,"
              "ready_for_pickup_at,completed_at,cancelled_at,no_show_at,created_at,updated_at) "
              "VALUES (?1,?2,?3,?4,?5,date(?6/1000,'unixepoch'),?6,?7,'UTC',?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,"
              "?18,CASE WHEN ?8='cancelled' THEN ?20 END,CASE WHEN ?8='no_show' THEN ?20 END,?19,?20)")
          .bind_all(row.client_id, row.pet_id, row.groomer_id, row.series_id, row.occurrence_index, row.starts_at,
                    row.ends_at, row.status, row.appointment_kind, row.booking_source, row.internal_notes,
                    row.cancellation_reason, row.expected_pickup_at, row.checked_in_at, row.groom_started_at,
                    row.groom_completed_at, row.ready_for_pickup_at, row.completed_at, row.created_at, row.updated_at),
      connection);
}

// One service on an appointment. Name, price and duration are stored as given and not looked up
// through service_id, so a line that points at another service still says "Bath" at 4500 unless
// the test sets them.
struct AppointmentLineRow {
  std::optional<std::int64_t> id{};  // none: SQLite chooses the key
  std::int64_t appointment_id = 0;
  std::optional<std::int64_t> service_id{};
  std::string service_name = "Bath";
  std::int64_t quantity = 1;
  std::int64_t duration_minutes = 60;
  std::int64_t original_unit_price_minor = 4500;
  std::int64_t adjusted_unit_price_minor = 4500;
  std::string adjustment_reason{};
  bool taxable = true;
  // Every line starts at 0, so a test with several lines sets this when their order matters.
  std::int64_t sort_order = 0;
};

inline std::int64_t insert_appointment_line_row(database::Connection& connection, const AppointmentLineRow& row) {
  return inserted_row(
      connection
          .prepare(
              "INSERT INTO appointment_services (id,appointment_id,service_id,service_name_snapshot,quantity,"
              "duration_minutes,original_unit_price_minor,adjusted_unit_price_minor,adjustment_reason,"
              "taxable_snapshot,sort_order,created_at,updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?12)")
          .bind_all(row.id, row.appointment_id, row.service_id, row.service_name, row.quantity, row.duration_minutes,
                    row.original_unit_price_minor, row.adjusted_unit_price_minor, row.adjustment_reason, row.taxable,
                    row.sort_order, kRowsWrittenAt),
      connection);
}

struct CheckInRow {
  std::int64_t appointment_id = 0;
  std::string requested_changes{};
  std::string current_coat_condition{};
  std::string matting_level = "none";
  std::string skin_observations{};
  std::string behavior_at_check_in{};
  std::string updated_instructions{};
};

// Writes the check-in record alone, stamped with kRowsWrittenAt. The appointment's own status and
// checked_in_at are set separately through AppointmentRow.
inline std::int64_t insert_check_in_row(database::Connection& connection, const CheckInRow& row) {
  return inserted_row(
      connection
          .prepare(
              "INSERT INTO appointment_check_ins (appointment_id,requested_changes,current_coat_condition,"
              "matting_level,skin_observations,behavior_at_check_in,updated_instructions,checked_in_at,updated_at) "
              "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?8)")
          .bind_all(row.appointment_id, row.requested_changes, row.current_coat_condition, row.matting_level,
                    row.skin_observations, row.behavior_at_check_in, row.updated_instructions, kRowsWrittenAt),
      connection);
}

// The public id of row `row_id` of `table` (a fixed table name of the test's own).
inline std::string public_id_of(database::Connection& connection, std::string_view table, std::int64_t row_id) {
  // SQL cannot bind a table name, so it is joined into the text; the row key is bound as usual.
  auto select = connection.prepare("SELECT public_id FROM " + std::string(table) + " WHERE id=?1");
  select.bind_int64(1, row_id);
  // A missing row gives an empty string rather than a failure, so a wrong key shows up later as an
  // empty id.
  return select.step() ? select.column_text(0) : std::string();
}

}  // namespace tolvane::repository::testing
