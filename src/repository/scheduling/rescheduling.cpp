/*
 * Moves one appointment to another slot, groomer or length in a single write transaction. The
 * handler decodes its arguments first, then reschedule reads the stored slot, fills in what the
 * request leaves out and checks the result. The checks on status, length, groomer and overlap come
 * before the first UPDATE, so a refusal there leaves nothing half written. The appointment row is
 * written first, then its service lines if the groomer changed, and the shared finishing step
 * audits the move and gives the answer.
 */
#include "repository/scheduling/rescheduling.h"

#include <utility>

#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/scheduling/appointment_record.h"
#include "repository/scheduling/appointment_words.h"
#include "repository/scheduling/booking.h"
#include "repository/scheduling/groomer_overlap.h"
#include "repository/scheduling/schedule_time.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

// The date in ?3 is derived from the start in ?1, so the two must be written together or the row
// would contradict itself.
constexpr std::string_view kMoveAppointmentSlot =
    "UPDATE appointments SET starts_at=?1,ends_at=?2,scheduled_date_local=?3,groomer_id=?4,updated_at=?5 WHERE id=?6";

// Lines assigned to the old groomer (none included, when the appointment had none).
constexpr std::string_view kMoveLinesToGroomer =
    "UPDATE appointment_services SET assigned_groomer_id=?1,updated_at=?2 WHERE appointment_id=?3 AND "
    "assigned_groomer_id IS ?4";

// The values a request falls back on, and the ones the new slot is compared with to see whether
// anything moves.
struct StoredSlot {
  AppointmentStatus status;
  std::optional<std::int64_t> groomer_id;
  std::int64_t starts_at;
  std::int64_t ends_at;
};

// The status text is validated while reading, so an unknown status in the row is an error and is
// never taken for a live appointment.
RepositoryResult<StoredSlot> read_slot(database::Connection& connection, std::int64_t row_id) {
  auto row = connection.prepare("SELECT status,groomer_id,starts_at,ends_at FROM appointments WHERE id=?1");
  row.bind_int64(1, row_id);
  if (!row.step()) return Unexpected(RepositoryError::not_found("appointment"));
  auto status = validate_appointment_status(row.column_text(0));
  if (!status) return Unexpected(std::move(status).error());
  return StoredSlot{*status, row.column_optional_int64(1), row.column_int64(2), row.column_int64(3)};
}

RepositoryResult<Appointment> reschedule(database::Connection& connection, std::int64_t row_id,
                                         const RescheduleAppointmentInput& changes) {
  auto stored = read_slot(connection, row_id);
  if (!stored) return Unexpected(std::move(stored).error());
  if (!is_live_appointment_status(stored->status))
    return Unexpected(
        RepositoryError::invalid_state("Completed, cancelled, and no-show appointments cannot be rescheduled."));
  // A start left out is the stored instant, never one rebuilt from a clock time.
  RepositoryResult<std::int64_t> starts_at = stored->starts_at;
  // The pre-1970 refusal applies to a start given in the request; a stored start is taken as it
  // is.
  if (changes.starts_at) starts_at = parse_schedule_start(*changes.starts_at);
  if (!starts_at) return Unexpected(std::move(starts_at).error());
  // The stored length is worked out in whole minutes: 10:00 to 11:30 is 5,400,000 ms, divided by
  // 60,000 gives 90.
  const std::int64_t minutes = changes.duration_minutes
                                   ? *changes.duration_minutes
                                   : (stored->ends_at - stored->starts_at) / kMillisecondsPerMinute;
  // This has to precede the multiplication below: with at most 1,440 minutes the product is at
  // most 86,400,000 ms and cannot overflow. A stored length passes through the same check as a
  // requested one.
  if (auto length = check_appointment_length(minutes); !length) return Unexpected(std::move(length).error());
  auto ends_at = checked_add(*starts_at, minutes * kMillisecondsPerMinute);
  if (!ends_at) return Unexpected(std::move(ends_at).error());

  std::optional<std::int64_t> groomer_id = stored->groomer_id;
  // A groomer is resolved when the request names one, even if it is the groomer already stored.
  if (changes.groomer_id) {
    auto bookable = resolve_bookable_groomer(connection, *changes.groomer_id);
    if (!bookable) return Unexpected(std::move(bookable).error());
    groomer_id = *bookable;
  }
  // The slot the visit already holds, with its groomer: nothing is written, nor audited.
  if (*starts_at == stored->starts_at && *ends_at == stored->ends_at && groomer_id == stored->groomer_id)
    return reload_appointment(connection, row_id);
  // Without a groomer there is no calendar to clash with. The row id is passed so that the visit
  // does not count against itself: a move from 10:00-11:00 to 10:30-11:30 would otherwise collide
  // with its own old slot.
  if (groomer_id) {
    auto free = check_groomer_overlap(connection, *groomer_id, {*starts_at, *ends_at}, row_id,
                                      changes.allow_overlap.value_or(false));
    if (!free) return Unexpected(std::move(free).error());
  }

  // One reading of the clock serves both updates, so the appointment and its lines carry the same
  // updated_at.
  const std::int64_t now = now_unix_ms();
  auto date = utc_date_text(*starts_at);
  if (!date) return Unexpected(std::move(date).error());
  connection.prepare(kMoveAppointmentSlot).bind_all(*starts_at, *ends_at, *date, groomer_id, now, row_id).run();
  // Lines assigned to somebody other than the old groomer keep their groomer. The statement
  // compares with IS because in SQLite "= NULL" matches no row, while IS matches NULL with NULL;
  // an appointment that had no groomer can so hand over its unassigned lines.
  if (groomer_id != stored->groomer_id)
    connection.prepare(kMoveLinesToGroomer).bind_all(groomer_id, now, row_id, stored->groomer_id).run();
  return finish_appointment_change(connection, row_id, "appointment.rescheduled", "Appointment rescheduled");
}

}  // namespace

RepositoryResult<Json> handle_reschedule_appointment(const RepositoryContext& context,
                                                     const OperationArguments& arguments) {
  auto public_id = arguments.text(0);
  if (!public_id) return Unexpected(std::move(public_id).error());
  auto changes = arguments.record<RescheduleAppointmentInput>(1);
  if (!changes) return Unexpected(std::move(changes).error());
  // The row id comes from looking up the public id in the same transaction as the move, so the
  // checks and the writes concern the same row.
  return write_record_in_transaction(
      context.database_file, "appointments", *public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<Json> {
        auto appointment = reschedule(connection, row_id, *changes);
        if (!appointment) return Unexpected(std::move(appointment).error());
        return Json(*appointment);
      });
}

}  // namespace tolvane::repository
