/*
 * Keeps the log row of one text in step with its provider call. A first step inserts the row as
 * 'sending' through the caller's connection; a second, in a transaction of its own, settles it as
 * 'sent' or 'failed' and adds the audit entry. The SmsAttempt links the two: its message id finds
 * the row again and its label goes into the audit entry. The caller must commit the first step
 * before asking for the second, which opens the database by path.
 */
#include "repository/messaging/sms_attempt.h"

#include "repository/core/audit.h"
#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kInsertAttempt =
    "INSERT INTO messages(client_id,pet_id,appointment_id,client_phone_id,message_type,channel,provider,recipient,"
    "recipient_label,subject,body,status,created_at,updated_at) "
    "VALUES(?1,?2,?3,?4,?5,'sms',?6,?7,?8,'',?9,'sending',?10,?10)";

// The status='sending' condition lets a row be settled once: a second completion matches no row
// and changes nothing. RETURNING gives the internal row id, since the attempt knows its message
// only by public id.
constexpr std::string_view kCompleteAttempt =
    "UPDATE messages SET status=?1,provider=?2,provider_message_id=?3,failure_message=?4,sent_at=?5,updated_at=?6 "
    "WHERE public_id=?7 AND status='sending' RETURNING id";

// Holds views only, so the strings behind it must outlive the call to complete_sms_attempt.
struct AttemptOutcome {
  std::string_view status;  // "sent" or "failed"
  std::string_view provider;
  std::string_view provider_message_id;
  std::string_view failure_message;
};

RepositoryResult<Message> complete_sms_attempt(const std::filesystem::path& database_path, const SmsAttempt& attempt,
                                               const AttemptOutcome& outcome) {
  return write_in_transaction(database_path, [&](database::Connection& connection) -> RepositoryResult<Message> {
    const std::int64_t now = now_unix_ms();
    // Decides both sent_at and the audit action; any status other than "sent" is audited as a
    // failure.
    const bool sent = outcome.status == "sent";
    auto complete = connection.prepare(kCompleteAttempt);
    // With now = 1700000000000, a sent text gets that value as sent_at and updated_at, while a
    // failed one gets it as updated_at only.
    complete.bind_all(outcome.status, outcome.provider, outcome.provider_message_id, outcome.failure_message,
                      sent ? std::optional<std::int64_t>(now) : std::nullopt, now, attempt.message.id);
    // Message rows are never deleted: a row that is gone went with a shop that a restore replaced.
    if (!complete.step())
      return Unexpected(RepositoryError::invalid_state(std::string(database::kRestoreInProgressSentence)));
    const std::int64_t row_id = complete.column_int64(0);
    // The row id has to be read before this, as a reset statement has no current row. Resetting
    // also ends the UPDATE before the same connection runs the next statements.
    complete.reset();

    auto message = reload_message(connection, row_id);
    if (!message) return Unexpected(message.error());
    const Json after = {{"provider", outcome.provider},
                        {"recipientLabel", attempt.recipient_label ? Json(*attempt.recipient_label) : Json()},
                        {"status", outcome.status}};
    if (auto audited = insert_audit_log_entry(
            connection, {sent ? "message.sent" : "message.failed", "message", row_id, message->id, "Text message"},
            after);
        !audited)
      return Unexpected(audited.error());
    return std::move(*message);
  });
}

}  // namespace

RepositoryResult<SmsAttempt> begin_sms_attempt(database::Connection& connection, const SmsRecipient& recipient,
                                               const SmsDetails& details, std::string_view provider_name) {
  auto pet_row_id = lookup_optional_id_by_public_id(connection, "pets", details.pet_id);
  if (!pet_row_id) return Unexpected(pet_row_id.error());
  auto appointment_row_id = lookup_optional_id_by_public_id(connection, "appointments", details.appointment_id);
  if (!appointment_row_id) return Unexpected(appointment_row_id.error());

  // A missing label is stored as an empty string, but the returned attempt keeps the optional, so
  // the audit entry can still show null.
  connection.prepare(kInsertAttempt)
      .bind_all(recipient.client_id, *pet_row_id, *appointment_row_id, recipient.client_phone_id, details.message_type,
                provider_name, recipient.recipient, recipient.recipient_label.value_or(""), details.body, now_unix_ms())
      .run();
  // Must follow the insert directly: another insert on this connection would change the last row
  // id.
  auto message = reload_message(connection, connection.last_insert_rowid());
  if (!message) return Unexpected(message.error());
  return SmsAttempt{recipient.recipient_label, std::move(*message)};
}

RepositoryResult<Message> record_sent_sms(const std::filesystem::path& database_path, const SmsAttempt& attempt,
                                          const SmsDelivery& delivery) {
  // The string made by value_or lives until the end of this return statement, long enough for the
  // view that AttemptOutcome keeps of it.
  return complete_sms_attempt(database_path, attempt,
                              {"sent", delivery.provider, delivery.provider_message_id.value_or(""), ""});
}

RepositoryResult<Message> record_failed_sms(const std::filesystem::path& database_path, const SmsAttempt& attempt,
                                            std::string_view provider_name, std::string_view sentence) {
  return complete_sms_attempt(database_path, attempt, {"failed", provider_name, "", sentence});
}

}  // namespace tolvane::repository
