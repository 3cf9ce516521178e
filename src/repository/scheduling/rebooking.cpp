/*
 * Books a new appointment modelled on an earlier one. The handler opens one write transaction on
 * the earlier appointment, builds a booking request from its stored rows and the caller's changes,
 * and passes that to book_appointment_core. Client, pet, length and service lines come from the
 * earlier visit, while the start time and overlap choice come from the caller. Reading and booking
 * share one connection.
 */
#include "repository/scheduling/rebooking.h"

#include <sqlite3.h>

#include <utility>

#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

// A line without an adjustment reason gets a standard text. The order by sort_order, then id,
// keeps the lines as they stood in the earlier appointment.
constexpr std::string_view kSelectSelections =
    "SELECT s.public_id,aps.quantity,aps.duration_minutes,aps.adjusted_unit_price_minor,CASE WHEN "
    "aps.adjustment_reason='' THEN 'Copied from previous appointment' ELSE aps.adjustment_reason END "
    "FROM appointment_services aps JOIN services s ON s.id=aps.service_id WHERE aps.appointment_id=?1 "
    "ORDER BY aps.sort_order,aps.id";

// The times are in milliseconds, so dividing by 60000 gives minutes: 5,400,000 makes 90, and a
// part of a minute is dropped. The left join keeps visits that had no groomer.
constexpr std::string_view kSelectEarlierVisit =
    "SELECT c.public_id,p.public_id,g.public_id,(a.ends_at-a.starts_at)/60000 FROM appointments a "
    "JOIN clients c ON c.id=a.client_id JOIN pets p ON p.id=a.pet_id LEFT JOIN staff g ON g.id=a.groomer_id "
    "WHERE a.id=?1";

// A stored count that does not fit its field is a failed read, as SQLite would report it.
std::uint32_t stored_u32(const database::Statement& row, int column) {
  // Accepts 0 to 4,294,967,295. The test comes before the cast because a negative count would
  // otherwise turn into a large positive one.
  const std::int64_t value = row.column_int64(column);
  if (!std::in_range<std::uint32_t>(value))
    throw database::SqliteError(SQLITE_MISMATCH, "a stored count does not fit 32 bits");
  return static_cast<std::uint32_t>(value);
}

// Reads only, and books nothing itself.
RepositoryResult<BookAppointmentInput> rebooking_request(database::Connection& connection, std::int64_t earlier_id,
                                                         const RebookAppointmentInput& rebooking) {
  auto earlier = connection.prepare(kSelectEarlierVisit);
  earlier.bind_int64(1, earlier_id);
  if (!earlier.step()) return Unexpected(RepositoryError::not_found("appointment"));
  // A groomer named by the caller takes precedence over the earlier one; if neither exists, the
  // request has none.
  BookAppointmentInput request{
      .client_id = earlier.column_text(0),
      .pet_id = earlier.column_text(1),
      .groomer_id = rebooking.groomer_id ? rebooking.groomer_id : earlier.column_optional_text(2),
      .starts_at = rebooking.starts_at,
      .source = "scheduled",
      .notes = "Rebooked from appointment " + rebooking.appointment_id,
      .allow_overlap = rebooking.allow_overlap};
  // The length is checked apart from the counts of the lines: a value that does not fit is
  // returned as an error here, not thrown.
  auto length = checked_integer<std::uint32_t>(earlier.column_int64(3));
  if (!length) return Unexpected(std::move(length).error());
  request.duration_minutes = *length;
  auto selections = load_appointment_service_selections(connection, earlier_id);
  if (!selections) return Unexpected(std::move(selections).error());
  request.services = std::move(*selections);
  return request;
}

}  // namespace

// Turns the stored service lines into the selections a booking takes. An appointment without lines
// gives an empty list, not an error.
RepositoryResult<std::vector<AppointmentServiceSelection>> load_appointment_service_selections(
    database::Connection& connection, std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<AppointmentServiceSelection>> {
    auto select = connection.prepare(kSelectSelections);
    select.bind_int64(1, row_id);
    std::vector<AppointmentServiceSelection> selections;
    // The stored unit price is passed on as an override, so the new booking asks for the earlier
    // price and not the service's present default. stored_u32 may throw here, which is why the
    // loop sits inside returning_repository_errors.
    while (select.step()) {
      selections.push_back({.service_id = select.column_text(0),
                            .quantity = stored_u32(select, 1),
                            .duration_minutes = stored_u32(select, 2),
                            .price_override_cents = select.column_int64(3),
                            .adjustment_reason = select.column_text(4)});
    }
    return selections;
  });
}

RepositoryResult<Json> handle_rebook_appointment(const RepositoryContext& context,
                                                 const OperationArguments& arguments) {
  auto rebooking = arguments.record<RebookAppointmentInput>(0);
  if (!rebooking) return Unexpected(std::move(rebooking).error());
  // Resolves the public id to the row key that the lambda receives as earlier_id.
  return write_record_in_transaction(
      context.database_file, "appointments", rebooking->appointment_id,
      [&](database::Connection& connection, std::int64_t earlier_id) -> RepositoryResult<Json> {
        auto request = rebooking_request(connection, earlier_id, *rebooking);
        if (!request) return Unexpected(std::move(request).error());
        // The request itself says "scheduled"; the override passed beside it is what marks the
        // booking as a rebooking.
        auto booked = book_appointment_core(connection, *request, {.source_override = BookingSourceOverride::Rebook},
                                            now_unix_ms());
        if (!booked) return Unexpected(std::move(booked).error());
        return Json(booked->appointment);
      });
}

}  // namespace tolvane::repository
