#pragma once
// Message templates: the shop's wording for one kind of message on one
// channel, placeholders and all; the page fills the placeholders, this side
// stores the text and never reads it. Each (message type, channel) pair has at
// most one default template, and saving always works on that default: the
// first save creates it, later saves change the fields they send.
//
//   auto saved = save_message_template(database_path, {.message_type = "appointment_reminder",
//                                                      .channel = "sms", .body_template = "See you {date}"});
//   if (!saved) return Unexpected(saved.error());  // "Message body cannot be empty." ...
//
// Templates are never deleted; saving writes no audit row.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

struct MessageTemplate {
  std::string id;
  std::string message_type;
  std::string channel;
  std::string name;
  std::string subject_template;
  std::string body_template;
  bool is_default = false;
  bool is_active = false;
  std::string updated_at;
};

// {"id","messageType","channel","name","subjectTemplate","bodyTemplate","isDefault","isActive","updatedAt"}
void to_json(Json& json, const MessageTemplate& message_template);

// saveMessageTemplate's argument; the fields left out keep their stored values.
struct MessageTemplateUpdate {
  std::string message_type;
  std::string channel;
  std::optional<std::string> name;
  std::optional<std::string> subject_template;
  std::optional<std::string> body_template;
  std::optional<bool> is_active;  // not used when the save creates the template
};

template <>
struct InputRecord<MessageTemplateUpdate> {
  using R = MessageTemplateUpdate;
  static constexpr auto layout =
      record_layout<R>("MessageTemplateUpdate", field("messageType", &R::message_type), field("channel", &R::channel),
                       field("name", &R::name), field("subjectTemplate", &R::subject_template),
                       field("bodyTemplate", &R::body_template), field("isActive", &R::is_active));
};

// Every template, active or not: by type, then channel, the default first,
// then by name without regard to case.
[[nodiscard]] RepositoryResult<std::vector<MessageTemplate>> list_message_templates(
    const std::filesystem::path& database_path);

// Updates the pair's default template, or creates it (named "Custom template"
// when no name is sent; a body is then required). Blank texts are saved as
// sent, and a blank name or body is refused by the table (Sqlite).
[[nodiscard]] RepositoryResult<MessageTemplate> save_message_template(const std::filesystem::path& database_path,
                                                                      const MessageTemplateUpdate& update);

// Operation table handlers.
[[nodiscard]] RepositoryResult<Json> handle_list_message_templates(const RepositoryContext& context,
                                                                   const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_save_message_template(const RepositoryContext& context,
                                                                  const OperationArguments& arguments);

}  // namespace tolvane::repository
