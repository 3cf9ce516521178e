#pragma once
// The message log: every message the shop sent or noted down is one row of
// `messages`. This file owns the row as the page sees it (Message), reading
// one (load_message) and the filtered, paged history (listMessages), newest
// first.
//
//   auto message = load_message(connection, row_id);   // none when the row is gone
//   auto page = list_messages(database_path, {.client_id = client, .statuses = {{"failed"}}});

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/paging.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// One logged message; optional members are left out of the JSON when absent.
struct Message {
  std::string id;
  std::string client_id;
  std::optional<std::string> pet_id;
  std::optional<std::string> appointment_id;
  std::string message_type;
  std::string channel;
  std::string provider;
  std::string recipient;
  std::optional<std::string> recipient_label;  // none when blank
  std::optional<std::string> client_phone_id;  // none once the phone entry is deleted
  std::string subject;
  std::string body;
  std::string status;
  std::optional<std::string> scheduled_at;
  std::optional<std::string> sent_at;
  std::optional<std::string> provider_message_id;  // none when blank
  std::optional<std::string> failure_message;      // none when blank
  std::string created_at;
};

// {"id","clientId","petId"?,"appointmentId"?,"messageType","channel","provider","recipient",
//  "recipientLabel"?,"clientPhoneId"?,"subject","body","status","scheduledAt"?,"sentAt"?,
//  "providerMessageId"?,"failureMessage"?,"createdAt"}
void to_json(Json& json, const Message& message);

// The message of row `row_id`, or none. Failures: Sqlite, InvalidDateTime.
[[nodiscard]] RepositoryResult<std::optional<Message>> load_message(database::Connection& connection,
                                                                    std::int64_t row_id);

// load_message for a row that must exist: NotFound "message" when it does not.
[[nodiscard]] RepositoryResult<Message> reload_message(database::Connection& connection, std::int64_t row_id);

// listMessages' argument; every filter optional.
struct MessageListOptions {
  std::optional<std::uint32_t> page;
  std::optional<std::uint32_t> page_size;
  std::optional<std::string> client_id;
  std::optional<std::string> appointment_id;
  std::optional<std::vector<std::string>> statuses;  // an empty list matches nothing
};

template <>
struct InputRecord<MessageListOptions> {
  using R = MessageListOptions;
  static constexpr auto layout = record_layout<R>(
      "MessageListOptions", field("page", &R::page), field("pageSize", &R::page_size), field("clientId", &R::client_id),
      field("appointmentId", &R::appointment_id), field("statuses", &R::statuses));
};

// The page of messages matching every given filter, newest first (the later
// insert first within one millisecond). An unknown client or appointment id
// is NotFound.
[[nodiscard]] RepositoryResult<Page<Message>> list_messages(const std::filesystem::path& database_path,
                                                            const MessageListOptions& options);

// Operation table handler.
[[nodiscard]] RepositoryResult<Json> handle_list_messages(const RepositoryContext& context,
                                                          const OperationArguments& arguments);

}  // namespace tolvane::repository
