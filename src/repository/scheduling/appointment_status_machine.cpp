/*
 * Moves one appointment to a requested status inside a write transaction. The handler decodes its
 * arguments, reads the stored status and tests the pair against the move table before anything is
 * written. One UPDATE then sets the status and its stamp, and a second puts the reason on the
 * newest history row, so it has to run after the first. finish_appointment_change comes last, so
 * the answer and the audit entry show the finished change.
 */
#include "repository/scheduling/appointment_status_machine.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "repository/core/repository_connection.h"
#include "repository/scheduling/appointment_record.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// ?1 the status entered, ?2 now, ?3 the trimmed reason, ?4 the appointment.
constexpr std::string_view kSetAppointmentStatus =
    "UPDATE appointments SET status=?1,"
    "arrived_at=CASE WHEN ?1='arrived' THEN coalesce(arrived_at,?2) ELSE arrived_at END,"
    "checked_in_at=CASE WHEN ?1='checked_in' THEN coalesce(checked_in_at,?2) ELSE checked_in_at END,"
    "groom_started_at=CASE WHEN ?1='in_progress' THEN coalesce(groom_started_at,?2) ELSE groom_started_at END,"
    "ready_for_pickup_at=CASE WHEN ?1='ready_for_pickup' THEN coalesce(ready_for_pickup_at,?2) "
    "ELSE ready_for_pickup_at END,"
    "completed_at=CASE WHEN ?1='completed' THEN coalesce(completed_at,?2) ELSE completed_at END,"
    "cancelled_at=CASE WHEN ?1='cancelled' THEN ?2 ELSE cancelled_at END,"
    "no_show_at=CASE WHEN ?1='no_show' THEN ?2 ELSE no_show_at END,"
    "cancellation_reason=CASE WHEN ?1='cancelled' THEN ?3 ELSE cancellation_reason END,"
    "updated_at=?2 WHERE id=?4";

// The newest history row of the appointment is the one the update trigger just wrote.
constexpr std::string_view kGiveHistoryReason =
    "UPDATE appointment_status_history SET reason=?1 WHERE id=(SELECT max(id) FROM appointment_status_history WHERE "
    "appointment_id=?2)";

// "ready_for_pickup" → "ready for pickup", for sentences.
std::string status_in_words(AppointmentStatus status) {
  std::string words(appointment_status_word(status));
  std::replace(words.begin(), words.end(), '_', ' ');
  return words;
}

// A missing reason, an empty one and one of white space only count the same, which matches the
// trimming done before the reason is stored.
bool is_blank_reason(const std::optional<std::string>& reason) { return !reason || trim_white_space(*reason).empty(); }

RepositoryError cancellation_reason_required() { return RepositoryError::validation("Enter a cancellation reason."); }

}  // namespace

// No status lists itself as a target, so the handler must deal with equal statuses before it asks
// here.
bool is_allowed_status_move(AppointmentStatus from, AppointmentStatus to) noexcept {
  using enum AppointmentStatus;
  const auto one_of = [to](std::initializer_list<AppointmentStatus> targets) {
    return std::find(targets.begin(), targets.end(), to) != targets.end();
  };
  switch (from) {
    case Scheduled:
      return one_of({Confirmed, Arrived, CheckedIn, Cancelled, NoShow});
    case Confirmed:
      return one_of({Arrived, CheckedIn, Cancelled, NoShow});
    case Arrived:
      return one_of({CheckedIn, Cancelled, NoShow});
    case CheckedIn:
      return one_of({InProgress, Cancelled});
    case InProgress:
      return one_of({ReadyForPickup, Cancelled});
    // Going back to in_progress keeps the earlier stamps: a groom started at 1000, ready at 2000
    // and reopened at 3000 still has groom_started_at 1000.
    case ReadyForPickup:
      return one_of({InProgress, Completed});
    case Completed:
    case Cancelled:
    case NoShow:
      return false;
  }
  return false;
}

RepositoryResult<Json> handle_transition_appointment(const RepositoryContext& context,
                                                     const OperationArguments& arguments) {
  auto public_id = arguments.text(0);
  if (!public_id) return Unexpected(std::move(public_id).error());
  auto input = arguments.record<AppointmentTransitionInput>(1);
  if (!input) return Unexpected(std::move(input).error());
  auto requested = validate_appointment_status(input->status);
  if (!requested) return Unexpected(std::move(requested).error());

  return write_record_in_transaction(
      context.database_file, "appointments", *public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<Json> {
        // Read on the transaction's own connection, so the move is judged against the row that the
        // UPDATE below changes.
        auto stored_status = connection.prepare("SELECT status FROM appointments WHERE id=?1");
        stored_status.bind_int64(1, row_id);
        if (!stored_status.step()) return Unexpected(RepositoryError::not_found("appointment"));
        // A stored word outside the known statuses ends the operation here with the same
        // validation error as a bad request.
        auto stored = validate_appointment_status(stored_status.column_text(0));
        if (!stored) return Unexpected(std::move(stored).error());

        // A repeated cancellation must still carry a reason, but that reason is only checked: the
        // stored one stays as it is.
        if (*stored == *requested) {
          if (*requested == AppointmentStatus::Cancelled && is_blank_reason(input->reason))
            return Unexpected(cancellation_reason_required());
          auto unchanged = load_appointment(connection, row_id);
          if (!unchanged) return Unexpected(std::move(unchanged).error());
          if (!*unchanged) return Unexpected(RepositoryError::not_found("appointment"));
          return Json(**unchanged);
        }
        // The table is asked before the reason is, so cancelling a completed visit without a
        // reason reports the refused move.
        if (!is_allowed_status_move(*stored, *requested))
          return Unexpected(RepositoryError::invalid_state(fmt::format(
              "An appointment cannot move from {} to {}.", status_in_words(*stored), status_in_words(*requested))));
        if (*requested == AppointmentStatus::Cancelled && is_blank_reason(input->reason))
          return Unexpected(cancellation_reason_required());

        const std::int64_t now = now_unix_ms();
        // A missing reason becomes an empty text. Any move may carry one to the history row, while
        // the CASE in the UPDATE changes cancellation_reason only for a cancellation.
        const std::string reason(trim_white_space(input->reason.value_or("")));
        // The caller's text can be stored as it stands, because validation matched it exactly to a
        // status word.
        connection.prepare(kSetAppointmentStatus).bind_all(input->status, now, reason, row_id).run();
        connection.prepare(kGiveHistoryReason).bind_all(reason, row_id).run();

        // A move to checked_in is logged as "appointment.checked_in" with the summary "Appointment
        // marked checked in".
        auto appointment = finish_appointment_change(connection, row_id, "appointment." + input->status,
                                                     "Appointment marked " + status_in_words(*requested));
        if (!appointment) return Unexpected(std::move(appointment).error());
        return Json(*appointment);
      });
}

}  // namespace tolvane::repository
