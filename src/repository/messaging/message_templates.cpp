/*
 * Stores and lists the message templates of the shop. A save checks the message type and channel,
 * then in one transaction looks up the default template of that pair, updates it or inserts a new
 * one, and reads the row back for its answer. Optional fields keep their absence all the way to
 * the SQL of an update, where NULL means "leave as it is". Listing selects the ids in display
 * order and loads each row with the same function that a save uses.
 */
#include "repository/messaging/message_templates.h"

#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/messaging/message_words.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// The comparisons with 1 give 0 or 1, so a stored flag with some other value reads as false.
// load_message_template takes the columns by position.
constexpr std::string_view kSelectTemplate =
    "SELECT public_id,message_type,channel,name,subject_template,body_template,is_default=1,is_active=1,updated_at "
    "FROM message_templates WHERE id=?1";

constexpr std::string_view kTemplatesInListOrder =
    "SELECT id FROM message_templates ORDER BY message_type,channel,is_default DESC,name COLLATE NOCASE";

constexpr std::string_view kDefaultTemplateOfPair =
    "SELECT id FROM message_templates WHERE message_type=?1 AND channel=?2 AND is_default=1";

// Each coalesce keeps the stored value when its parameter is NULL. Sending only the body " Hi "
// therefore stores "Hi" and leaves name, subject and active flag alone. An empty string is not
// NULL and does replace the stored text. The update time moves even when no field was sent.
constexpr std::string_view kUpdateTemplate =
    "UPDATE message_templates SET name=coalesce(?1,name),subject_template=coalesce(?2,subject_template),"
    "body_template=coalesce(?3,body_template),is_active=coalesce(?4,is_active),updated_at=?5 WHERE id=?6";

// The default and active flags are fixed at 1 here, and ?6 fills both the creation and the update
// time.
constexpr std::string_view kInsertTemplate =
    "INSERT INTO message_templates(message_type,channel,name,subject_template,body_template,is_default,is_active,"
    "created_at,updated_at) VALUES(?1,?2,?3,?4,?5,1,1,?6,?6)";

// Keeps "not sent" apart from "sent blank": none stays none, while "  " becomes an empty string.
// The update statement depends on that difference.
std::optional<std::string> trimmed(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string(trim_white_space(*text));
}

// Has no error wrapper of its own; the listing calls it inside returning_repository_errors and the
// save inside write_in_transaction.
RepositoryResult<std::optional<MessageTemplate>> load_message_template(database::Connection& connection,
                                                                       std::int64_t row_id) {
  auto select = connection.prepare(kSelectTemplate);
  select.bind_all(row_id);
  if (!select.step()) return std::optional<MessageTemplate>();
  auto updated_at = format_rfc3339_ms(select.column_int64(8));
  if (!updated_at) return Unexpected(updated_at.error());
  return MessageTemplate{
      .id = select.column_text(0),
      .message_type = select.column_text(1),
      .channel = select.column_text(2),
      .name = select.column_text(3),
      .subject_template = select.column_text(4),
      .body_template = select.column_text(5),
      .is_default = select.column_int64(6) != 0,
      .is_active = select.column_int64(7) != 0,
      .updated_at = std::move(*updated_at),
  };
}

// The key of the pair's new default template.
RepositoryResult<std::int64_t> insert_default_template(database::Connection& connection,
                                                       const MessageTemplateUpdate& update, std::int64_t now) {
  // With no stored text to fall back on, an absent body and a blank one are refused alike, before
  // anything is inserted.
  const std::string body = trimmed(update.body_template).value_or("");
  if (body.empty()) return Unexpected(RepositoryError::validation("Message body cannot be empty."));
  // A new template treats a blank name like an absent one, so "  " also ends up as "Custom
  // template". The update path has no such fallback.
  std::string name = trimmed(update.name).value_or("");
  if (name.empty()) name = "Custom template";
  connection.prepare(kInsertTemplate)
      .bind_all(update.message_type, update.channel, name, trimmed(update.subject_template).value_or(""), body, now)
      .run();
  // This is the key of the connection's latest insert, so no other insert may come between the
  // statement above and this call.
  return connection.last_insert_rowid();
}

}  // namespace

void to_json(Json& json, const MessageTemplate& message_template) {
  json = Json::object();
  json["id"] = message_template.id;
  json["messageType"] = message_template.message_type;
  json["channel"] = message_template.channel;
  json["name"] = message_template.name;
  json["subjectTemplate"] = message_template.subject_template;
  json["bodyTemplate"] = message_template.body_template;
  json["isDefault"] = message_template.is_default;
  json["isActive"] = message_template.is_active;
  json["updatedAt"] = message_template.updated_at;
}

RepositoryResult<std::vector<MessageTemplate>> list_message_templates(const std::filesystem::path& database_path) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(connection.error());
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<MessageTemplate>> {
    // The ids arrive in display order and the rows are loaded one by one from them, so the sorting
    // lives only in the query.
    const auto ids = select_row_ids(*connection, kTemplatesInListOrder);
    return load_each<MessageTemplate>(std::span<const std::int64_t>(ids), "message template",
                                      [&](std::int64_t id) { return load_message_template(*connection, id); });
  });
}

RepositoryResult<MessageTemplate> save_message_template(const std::filesystem::path& database_path,
                                                        const MessageTemplateUpdate& update) {
  // Words that are not accepted are turned away before a transaction is opened.
  if (auto known = check_message_words(update.message_type, update.channel); !known) return Unexpected(known.error());
  return write_in_transaction(database_path,
                              [&](database::Connection& connection) -> RepositoryResult<MessageTemplate> {
                                // Taken once, so a newly created template has equal creation and
                                // update times.
                                const std::int64_t now = now_unix_ms();
                                auto existing = connection.prepare(kDefaultTemplateOfPair);
                                existing.bind_all(update.message_type, update.channel);
                                std::int64_t row_id = 0;
                                // The lookup shares its transaction with the write that follows,
                                // so the choice between updating and inserting holds for the data
                                // the write meets. Only the default template is searched for;
                                // another template of the same pair is neither found nor changed.
                                if (existing.step()) {
                                  row_id = existing.column_int64(0);
                                  connection.prepare(kUpdateTemplate)
                                      .bind_all(trimmed(update.name), trimmed(update.subject_template),
                                                trimmed(update.body_template), update.is_active, now, row_id)
                                      .run();
                                } else {
                                  auto inserted = insert_default_template(connection, update, now);
                                  if (!inserted) return Unexpected(inserted.error());
                                  row_id = *inserted;
                                }
                                // The answer is read from the table rather than built from the
                                // request, because the request may lack fields that kept their
                                // stored values or were filled in on insert.
                                auto saved = load_message_template(connection, row_id);
                                if (!saved) return Unexpected(saved.error());
                                if (!*saved) return Unexpected(RepositoryError::not_found("message template"));
                                return std::move(**saved);
                              });
}

// The operation takes no input, so the arguments are left unnamed and unread.
RepositoryResult<Json> handle_list_message_templates(const RepositoryContext& context, const OperationArguments&) {
  auto templates = list_message_templates(context.database_file);
  if (!templates) return Unexpected(templates.error());
  return Json(*templates);
}

RepositoryResult<Json> handle_save_message_template(const RepositoryContext& context,
                                                    const OperationArguments& arguments) {
  // The update is a required record here, unlike the optional one of the message listing, since a
  // save needs at least the type and channel.
  auto update = arguments.record<MessageTemplateUpdate>(0);
  if (!update) return Unexpected(update.error());
  auto saved = save_message_template(context.database_file, *update);
  if (!saved) return Unexpected(saved.error());
  return Json(*saved);
}

}  // namespace tolvane::repository
