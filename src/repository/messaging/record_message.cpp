/*
 * Logs a message that was handled elsewhere, without contacting any provider. The input is checked
 * first without the database; then one transaction turns public ids into row ids, fills in
 * defaults that depend on the status, inserts the row, reads it back and writes the audit entry.
 * The message read back serves as both audit content and answer.
 */
#include "repository/messaging/record_message.h"

#include <fmt/format.h>

#include "repository/core/audit.h"
#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "repository/core/validators.h"
#include "repository/messaging/message_words.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Seventeen columns take sixteen values: ?16 is used twice, so created_at and updated_at start out
// equal. Adding a column means keeping this list and the bind_all order below in step.
constexpr std::string_view kInsertMessage =
    "INSERT INTO messages(client_id,pet_id,appointment_id,client_phone_id,message_type,channel,provider,recipient,"
    "recipient_label,subject,body,status,provider_message_id,failure_message,sent_at,created_at,updated_at) "
    "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?16)";

// `text` trimmed when it is not blank, else `fallback`.
std::string trimmed_or(const std::optional<std::string>& text, std::string fallback) {
  std::string trimmed = trimmed_or_empty(text);
  return trimmed.empty() ? fallback : trimmed;
}

// The order decides which sentence the user gets when several fields are wrong: body, recipient,
// type, channel, then status. An absent status passes, because record_message fills it in.
RepositoryResult<void> check_message_input(const RecordMessageInput& input) {
  if (auto body = required_text(input.body, "Message body"); !body) return body;
  if (auto recipient = required_text(input.recipient, "Recipient"); !recipient) return recipient;
  if (auto words = check_message_words(input.message_type, input.channel); !words) return words;
  if (input.status && !is_recordable_message_status(*input.status))
    return Unexpected(RepositoryError::validation("Choose a valid message status."));
  return {};
}

}  // namespace

RepositoryResult<Message> record_message(const std::filesystem::path& database_path, const RecordMessageInput& input) {
  if (auto checked = check_message_input(input); !checked) return Unexpected(checked.error());
  return write_in_transaction(database_path, [&](database::Connection& connection) -> RepositoryResult<Message> {
    // The row stores internal row ids while callers know only public ones. The client must be
    // found; the pet, appointment and phone may be left out. A lookup error returns before
    // anything is inserted.
    auto client_row_id = lookup_id_by_public_id(connection, "clients", input.client_id);
    if (!client_row_id) return Unexpected(client_row_id.error());
    auto pet_row_id = lookup_optional_id_by_public_id(connection, "pets", input.pet_id);
    if (!pet_row_id) return Unexpected(pet_row_id.error());
    auto appointment_row_id = lookup_optional_id_by_public_id(connection, "appointments", input.appointment_id);
    if (!appointment_row_id) return Unexpected(appointment_row_id.error());
    auto phone_row_id = lookup_optional_id_by_public_id(connection, "client_phones", input.client_phone_id);
    if (!phone_row_id) return Unexpected(phone_row_id.error());

    // The clock is read once, so all the times in the row and the generated id agree. At now =
    // 5000, a sent message without an id gets "test-5000", with sent_at, created_at and updated_at
    // all 5000.
    const std::int64_t now = now_unix_ms();
    const std::string status = input.status.value_or("sent");
    const bool sent = status == "sent";
    // The status chooses only the fallback. Failure text given with another status is stored too,
    // and without any the column gets "".
    const std::string failure_message =
        trimmed_or(input.failure_message, status == "failed" ? "The message could not be delivered." : "");
    const std::string provider_message_id =
        trimmed_or(input.provider_message_id, sent ? fmt::format("test-{}", now) : "");
    // Recipient and body are trimmed here because the earlier check only looked at them. The
    // message type and channel go in as given, since they already matched a known word exactly.
    // Only a sent message gets a sent_at.
    connection.prepare(kInsertMessage)
        .bind_all(*client_row_id, *pet_row_id, *appointment_row_id, *phone_row_id, input.message_type, input.channel,
                  trimmed_or(input.provider, "test"), trim_white_space(input.recipient),
                  trimmed_or_empty(input.recipient_label), trimmed_or_empty(input.subject),
                  trim_white_space(input.body), status, provider_message_id, failure_message,
                  sent ? std::optional<std::int64_t>(now) : std::nullopt, now)
        .run();
    // Must be read before the audit insert, since another insert on this connection would change
    // the last row id.
    const std::int64_t row_id = connection.last_insert_rowid();

    // The insert names no public id, so reading the row back is how the audit entry and the caller
    // get message->id.
    auto message = reload_message(connection, row_id);
    if (!message) return Unexpected(message.error());
    if (auto audited = insert_audit_log_entry(
            connection, {"message.recorded", "message", row_id, message->id, "Message recorded"}, Json(*message));
        !audited)
      return Unexpected(audited.error());
    return std::move(*message);
  });
}

RepositoryResult<Json> handle_record_message(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<RecordMessageInput>(0);
  if (!input) return Unexpected(input.error());
  auto message = record_message(context.database_file, *input);
  if (!message) return Unexpected(message.error());
  return Json(*message);
}

}  // namespace tolvane::repository
