/*
 * Reads rows of the messages table and shapes them for the page. A listing turns the public ids in
 * its filters into row keys, counts the matches, selects the row ids of one page and then loads
 * each message by its id through load_message. Single-row readers use that same function, so a
 * message looks the same however it was reached. Errors travel back as values through every layer
 * up to the operation handler.
 */
#include "repository/messaging/message_log.h"

#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"

namespace tolvane::repository {
namespace {

// load_message reads these columns by position, so a column added or moved here must be matched
// there. The plain join on clients means a message without its client row is not found at all,
// whereas a missing pet, appointment or phone entry only leaves its public id NULL.
constexpr std::string_view kSelectMessage =
    "SELECT m.public_id,c.public_id,p.public_id,a.public_id,cp.public_id,m.message_type,m.channel,m.provider,"
    "m.recipient,m.recipient_label,m.subject,m.body,m.status,m.scheduled_at,m.sent_at,m.provider_message_id,"
    "m.failure_message,m.created_at FROM messages m JOIN clients c ON c.id=m.client_id "
    "LEFT JOIN pets p ON p.id=m.pet_id LEFT JOIN appointments a ON a.id=m.appointment_id "
    "LEFT JOIN client_phones cp ON cp.id=m.client_phone_id WHERE m.id=?1";

// ?1 the client's key, ?2 the appointment's key, ?3 the statuses as a JSON array; each NULL for no filter.
constexpr std::string_view kMessageFilter =
    " WHERE (?1 IS NULL OR client_id=?1) AND (?2 IS NULL OR appointment_id=?2) AND "
    "(?3 IS NULL OR status IN (SELECT value FROM json_each(?3)))";

}  // namespace

void to_json(Json& json, const Message& message) {
  // Starting from a fresh object drops whatever the target held, so no optional key of an earlier
  // value can linger.
  json = Json::object();
  json["id"] = message.id;
  json["clientId"] = message.client_id;
  if (message.pet_id) json["petId"] = *message.pet_id;
  if (message.appointment_id) json["appointmentId"] = *message.appointment_id;
  json["messageType"] = message.message_type;
  json["channel"] = message.channel;
  json["provider"] = message.provider;
  json["recipient"] = message.recipient;
  if (message.recipient_label) json["recipientLabel"] = *message.recipient_label;
  if (message.client_phone_id) json["clientPhoneId"] = *message.client_phone_id;
  json["subject"] = message.subject;
  json["body"] = message.body;
  json["status"] = message.status;
  if (message.scheduled_at) json["scheduledAt"] = *message.scheduled_at;
  if (message.sent_at) json["sentAt"] = *message.sent_at;
  if (message.provider_message_id) json["providerMessageId"] = *message.provider_message_id;
  if (message.failure_message) json["failureMessage"] = *message.failure_message;
  json["createdAt"] = message.created_at;
}

RepositoryResult<std::optional<Message>> load_message(database::Connection& connection, std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Message>> {
    auto select = connection.prepare(kSelectMessage);
    select.bind_all(row_id);
    // A missing row is a success holding an empty optional, which callers must tell apart from an
    // error.
    if (!select.step()) return std::optional<Message>();
    // The times are converted before the message is built, so a single stored time that cannot be
    // formatted fails the whole load instead of giving a message with a gap.
    auto scheduled_at = format_optional_rfc3339_ms(select.column_optional_int64(13));
    if (!scheduled_at) return Unexpected(scheduled_at.error());
    auto sent_at = format_optional_rfc3339_ms(select.column_optional_int64(14));
    if (!sent_at) return Unexpected(sent_at.error());
    auto created_at = format_rfc3339_ms(select.column_int64(17));
    if (!created_at) return Unexpected(created_at.error());
    // Designated initializers must follow the member order of Message, not the column order of the
    // query; that is why column 4 is read after column 9.
    return Message{
        .id = select.column_text(0),
        .client_id = select.column_text(1),
        .pet_id = select.column_optional_text(2),
        .appointment_id = select.column_optional_text(3),
        .message_type = select.column_text(5),
        .channel = select.column_text(6),
        .provider = select.column_text(7),
        .recipient = select.column_text(8),
        .recipient_label = non_blank(select.column_text(9)),
        .client_phone_id = select.column_optional_text(4),
        .subject = select.column_text(10),
        .body = select.column_text(11),
        .status = select.column_text(12),
        .scheduled_at = std::move(*scheduled_at),
        .sent_at = std::move(*sent_at),
        .provider_message_id = non_blank(select.column_text(15)),
        .failure_message = non_blank(select.column_text(16)),
        .created_at = std::move(*created_at),
    };
  });
}

// The result has two layers to unwrap: first the error of the load itself, then the empty optional
// of a row that is not there.
RepositoryResult<Message> reload_message(database::Connection& connection, std::int64_t row_id) {
  auto message = load_message(connection, row_id);
  if (!message) return Unexpected(message.error());
  if (!*message) return Unexpected(RepositoryError::not_found("message"));
  return std::move(**message);
}

RepositoryResult<Page<Message>> list_messages(const std::filesystem::path& database_path,
                                              const MessageListOptions& options) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(connection.error());
  const PageRequest request{options.page, options.page_size};
  return returning_repository_errors([&]() -> RepositoryResult<Page<Message>> {
    // A filter that was not given stays empty and is bound as NULL, which switches off its
    // condition in kMessageFilter. Both ids are resolved before any message is counted.
    auto client_row_id = lookup_optional_id_by_public_id(*connection, "clients", options.client_id);
    if (!client_row_id) return Unexpected(client_row_id.error());
    auto appointment_row_id = lookup_optional_id_by_public_id(*connection, "appointments", options.appointment_id);
    if (!appointment_row_id) return Unexpected(appointment_row_id.error());
    std::optional<std::string> statuses;
    // Sending the list as JSON text lets one parameter carry any number of statuses: "failed" and
    // "sent" become ["failed","sent"], which json_each spreads into rows. An empty list becomes
    // [], which is not NULL, so the condition stays on and no status fits it.
    if (options.statuses) statuses = Json(*options.statuses).dump();

    // The count uses the same filter text and the same first three parameters as the page query
    // below, so the total describes the set being paged. Change the filter's numbering and both
    // binds must follow.
    auto count = connection->prepare(std::string("SELECT count(*) FROM messages").append(kMessageFilter));
    count.bind_all(*client_row_id, *appointment_row_id, statuses);
    const std::int64_t total = count.step() ? count.column_int64(0) : 0;

    const PageWindow window = page_window(request);
    // The id breaks ties between messages created in the same millisecond. Without it their order
    // would be undefined, and a row could show up on two pages or on none.
    const auto ids = select_row_ids(*connection,
                                    std::string("SELECT id FROM messages")
                                        .append(kMessageFilter)
                                        .append(" ORDER BY created_at DESC,id DESC LIMIT ?4 OFFSET ?5"),
                                    *client_row_id, *appointment_row_id, statuses, window.limit, window.offset);
    auto messages = load_each<Message>(std::span<const std::int64_t>(ids), "message",
                                       [&](std::int64_t id) { return load_message(*connection, id); });
    if (!messages) return Unexpected(messages.error());
    return normalize_page_request(std::move(*messages), request, total);
  });
}

// Options that cannot be decoded are answered before the database is opened.
RepositoryResult<Json> handle_list_messages(const RepositoryContext& context, const OperationArguments& arguments) {
  auto options = arguments.optional_record<MessageListOptions>(0);
  if (!options) return Unexpected(options.error());
  auto page = list_messages(context.database_file, *options);
  if (!page) return Unexpected(page.error());
  return page_json(*page);
}

}  // namespace tolvane::repository
