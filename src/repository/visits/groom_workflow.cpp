/*
 * Carries an appointment through its groom as a few SQL updates, with each step running in
 * write_record_in_transaction, which hands it a connection and the appointment's row key. Every
 * step first reads the visit through visit_in_status and stops there if the status does not fit,
 * before any of its own statements write. Completion leaves the status alone and shows only in
 * completed_at, which marking ready then looks for, so the steps depend on their order. The
 * handlers at the end decode the arguments, call a step and turn its result into Json.
 */
#include "repository/visits/groom_workflow.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "repository/core/audit.h"
#include "repository/core/repository_connection.h"
#include "repository/visits/pickup_notice.h"
#include "repository/visits/visit_appointment.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

// With groom_started_at at 1,000, a second start at 5,000 leaves it at 1,000 and moves only
// updated_at to 5,000.
constexpr std::string_view kStartGroom =
    "UPDATE appointments SET status='in_progress',groom_started_at=coalesce(groom_started_at,?1),updated_at=?1 "
    "WHERE id=?2";

// Setting completed_at is what ends the draft: load_grooming_draft selects only rows where it is
// NULL. A repeated completion overwrites both the time and the price.
constexpr std::string_view kCompleteRecord =
    "UPDATE grooming_records SET completed_at=?1,total_price_minor=?2,updated_at=?1 WHERE id=?3";

// Runs before each new snapshot; without it a second completion would add the service lines to
// those of the first.
constexpr std::string_view kClearServiceSnapshot = "DELETE FROM grooming_record_services WHERE grooming_record_id=?1";

// price_minor is the line total, not the unit price: 2 units at 4,500 are stored as 9,000. The
// values are copied, so later edits to appointment_services do not reach the record. An
// appointment without services inserts no rows, which is not an error.
constexpr std::string_view kTakeServiceSnapshot =
    "INSERT INTO grooming_record_services(grooming_record_id,appointment_service_id,service_id,"
    "service_name_snapshot,price_minor) SELECT ?1,id,service_id,service_name_snapshot,"
    "adjusted_unit_price_minor*quantity FROM appointment_services WHERE appointment_id=?2";

// Leaves status at 'in_progress', which both a repeated completion and mark_ready_for_pickup
// require.
constexpr std::string_view kStampGroomCompleted =
    "UPDATE appointments SET groom_completed_at=?1,updated_at=?1 WHERE id=?2";

constexpr std::string_view kHasCompletedRecord =
    "SELECT EXISTS(SELECT 1 FROM grooming_records WHERE appointment_id=?1 AND completed_at IS NOT NULL)";

// Once this has run the status is no longer 'in_progress', so visit_in_status refuses both another
// completion and a second marking.
constexpr std::string_view kMarkReady =
    "UPDATE appointments SET status='ready_for_pickup',ready_for_pickup_at=?1,updated_at=?1 WHERE id=?2";

// The appointment's visit, refused with `sentence` unless its status is one of `allowed`.
RepositoryResult<VisitAppointment> visit_in_status(database::Connection& connection, std::int64_t appointment_key,
                                                   std::initializer_list<std::string_view> allowed,
                                                   std::string_view sentence) {
  // A failed read is passed on as it is; `sentence` is used only for a visit that was found in the
  // wrong status.
  auto visit = read_visit_appointment(connection, appointment_key);
  if (!visit) return visit;
  for (const std::string_view status : allowed)
    if (visit->status == status) return visit;
  return Unexpected(RepositoryError::invalid_state(std::string(sentence)));
}

// The completed record of the appointment's groom, with its price and service snapshot.
RepositoryResult<GroomingRecord> complete_record(database::Connection& connection, std::int64_t record_key,
                                                 std::int64_t appointment_key, const VisitAppointment& visit,
                                                 std::int64_t now) {
  // The four statements share one `now`, so the record's completed_at and the appointment's
  // groom_completed_at are equal. The price comes from the visit the caller read before any
  // writes.
  auto completed = returning_repository_errors([&]() -> RepositoryResult<void> {
    connection.prepare(kCompleteRecord).bind_all(now, visit.expected_price_minor, record_key).run();
    connection.prepare(kClearServiceSnapshot).bind_all(record_key).run();
    connection.prepare(kTakeServiceSnapshot).bind_all(record_key, appointment_key).run();
    connection.prepare(kStampGroomCompleted).bind_all(now, appointment_key).run();
    return {};
  });
  if (!completed) return Unexpected(std::move(completed).error());
  // Read back after the writes, so the caller gets the stored price and completion time rather
  // than values assembled here.
  auto record = load_grooming_record(connection, record_key);
  if (!record) return Unexpected(std::move(record).error());
  // Two layers are checked: the result may hold an error, and a successful result may still hold
  // no record. Only after both checks can `**record` be taken.
  if (!*record) return Unexpected(RepositoryError::not_found("grooming record"));
  return std::move(**record);
}

}  // namespace

RepositoryResult<Appointment> start_groom(const std::filesystem::path& database_path,
                                          std::string_view appointment_public_id) {
  return write_record_in_transaction(
      database_path, "appointments", appointment_public_id,
      [&](database::Connection& connection, std::int64_t appointment_key) -> RepositoryResult<Appointment> {
        // 'in_progress' is accepted as well, so repeating a start succeeds instead of being
        // refused.
        auto visit = visit_in_status(connection, appointment_key, {"checked_in", "in_progress"},
                                     "Check the pet in before starting the groom.");
        if (!visit) return Unexpected(std::move(visit).error());
        connection.prepare(kStartGroom).bind_all(now_unix_ms(), appointment_key).run();
        // Loaded after the update so that the answer carries the new status and start time.
        return reload_appointment(connection, appointment_key);
      });
}

RepositoryResult<GroomingRecord> complete_groom(const std::filesystem::path& database_path,
                                                std::string_view appointment_public_id,
                                                const std::optional<GroomingDraftUpdate>& update) {
  return write_record_in_transaction(
      database_path, "appointments", appointment_public_id,
      [&](database::Connection& connection, std::int64_t appointment_key) -> RepositoryResult<GroomingRecord> {
        auto visit =
            visit_in_status(connection, appointment_key, {"in_progress"}, "Start the groom before completing it.");
        if (!visit) return Unexpected(std::move(visit).error());
        // Taken once and used both for a record created here and for its completion, so a groom
        // without an earlier draft gets the same groomed_at and completed_at.
        const std::int64_t now = now_unix_ms();
        // Inserts a record if no draft was ever saved, and returns the existing one otherwise,
        // even if completed. That is how a repeated completion lands on the same row.
        auto record_key = ensure_grooming_record_for_appointment(connection, appointment_key, visit->pet_key,
                                                                 visit->groomer_key, now);
        if (!record_key) return Unexpected(std::move(record_key).error());
        // Must come before complete_record, whose reloaded record is both the answer and the audit
        // image; applied later, the new texts would be in neither. The update stamps updated_at
        // from its own clock reading, which complete_record then overwrites with `now`.
        if (update) {
          if (auto applied = apply_grooming_draft_update(connection, *record_key, *update); !applied)
            return Unexpected(std::move(applied).error());
        }
        auto record = complete_record(connection, *record_key, appointment_key, *visit, now);
        if (!record) return Unexpected(std::move(record).error());
        // Takes both identities of the record: its row key and, from the reloaded record, its
        // public id.
        if (auto audited = audit_groom_completed(connection, *record_key, record->id, *record); !audited)
          return Unexpected(std::move(audited).error());
        return record;
      });
}

RepositoryResult<Appointment> mark_ready_for_pickup(const std::filesystem::path& database_path,
                                                    std::string_view appointment_public_id) {
  return write_record_in_transaction(
      database_path, "appointments", appointment_public_id,
      [&](database::Connection& connection, std::int64_t appointment_key) -> RepositoryResult<Appointment> {
        auto visit = visit_in_status(connection, appointment_key, {"in_progress"},
                                     "Start and complete the groom before marking the pet ready.");
        if (!visit) return Unexpected(std::move(visit).error());
        // The status alone cannot tell a started groom from a completed one, since both are
        // 'in_progress'; the record's completed_at decides. EXISTS yields one row holding 0 or 1,
        // so a missing record and an unfinished one both read as 0.
        auto has_record = connection.prepare(kHasCompletedRecord);
        has_record.bind_int64(1, appointment_key);
        if (!has_record.step() || has_record.column_int64(0) == 0)
          return Unexpected(
              RepositoryError::invalid_state("Complete the grooming record before marking the pet ready."));
        const std::int64_t now = now_unix_ms();
        connection.prepare(kMarkReady).bind_all(now, appointment_key).run();
        // Queued on the same connection and with the same `now` as the status change. A failure
        // here becomes the result of the whole step, so the appointment is not reported as ready
        // without its notice.
        if (auto queued = queue_pickup_notice(connection, {visit->client_key, visit->pet_key, appointment_key}, now);
            !queued)
          return Unexpected(std::move(queued).error());
        return finish_appointment_change(connection, appointment_key, "appointment.ready_for_pickup",
                                         "Pet ready for pickup");
      });
}

// The caller passes the record as reloaded after completion, so the after-image shows the final
// price and texts. Each call inserts another row, one for every completion.
RepositoryResult<void> audit_groom_completed(database::Connection& connection, std::int64_t record_key,
                                             std::string_view record_public_id, const GroomingRecord& record) {
  return insert_audit_log_entry(connection,
                                {"groom.completed", "grooming_record", record_key, record_public_id, "Groom completed"},
                                grooming_record_json(record));
}

RepositoryResult<Json> handle_start_groom(const RepositoryContext& context, const OperationArguments& arguments) {
  auto appointment_id = arguments.text(0);
  if (!appointment_id) return Unexpected(std::move(appointment_id).error());
  auto appointment = start_groom(context.database_file, *appointment_id);
  if (!appointment) return Unexpected(std::move(appointment).error());
  return Json(*appointment);
}

RepositoryResult<Json> handle_complete_groom(const RepositoryContext& context, const OperationArguments& arguments) {
  auto appointment_id = arguments.text(0);
  if (!appointment_id) return Unexpected(std::move(appointment_id).error());
  // A left-out argument is not an error: the result then succeeds with no update inside, and
  // complete_groom skips the draft step. Only an argument that cannot be decoded stops here.
  auto update = arguments.record_if_given<GroomingDraftUpdate>(1);
  if (!update) return Unexpected(std::move(update).error());
  auto record = complete_groom(context.database_file, *appointment_id, *update);
  if (!record) return Unexpected(std::move(record).error());
  return Json(*record);
}

RepositoryResult<Json> handle_mark_ready_for_pickup(const RepositoryContext& context,
                                                    const OperationArguments& arguments) {
  auto appointment_id = arguments.text(0);
  if (!appointment_id) return Unexpected(std::move(appointment_id).error());
  auto appointment = mark_ready_for_pickup(context.database_file, *appointment_id);
  if (!appointment) return Unexpected(std::move(appointment).error());
  return Json(*appointment);
}

}  // namespace tolvane::repository
