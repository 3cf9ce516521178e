#pragma once
// recordMessage: logs a message without sending anything, for messages the
// shop sent some other way and notices queued as drafts. The row and its
// audit row ("message.recorded") are written in one transaction.
//
//   auto logged = record_message(database_path, {.client_id = client, .message_type = "custom",
//                                                .channel = "test", .recipient = "(555) 010-0123",
//                                                .body = "Rex is ready", .status = "sent"});
//
// Status: "sent" when left out; "draft", "queued", "failed" and "cancelled"
// as sent; any other word (letter case counts, and "sending", which only a
// text on its way out has) is refused with "Choose a valid message status.".

#include <filesystem>
#include <optional>
#include <string>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "repository/messaging/message_log.h"
#include "util/json.h"

namespace tolvane::repository {

struct RecordMessageInput {
  std::string client_id;
  std::optional<std::string> pet_id;
  std::optional<std::string> appointment_id;
  std::string message_type;
  std::string channel;
  std::string recipient;
  std::optional<std::string> recipient_label;
  std::optional<std::string> client_phone_id;
  std::optional<std::string> subject;
  std::string body;
  std::optional<std::string> status;
  std::optional<std::string> provider;
  std::optional<std::string> provider_message_id;
  std::optional<std::string> failure_message;
};

template <>
struct InputRecord<RecordMessageInput> {
  using R = RecordMessageInput;
  static constexpr auto layout = record_layout<R>(
      "RecordMessageInput", field("clientId", &R::client_id), field("petId", &R::pet_id),
      field("appointmentId", &R::appointment_id), field("messageType", &R::message_type), field("channel", &R::channel),
      field("recipient", &R::recipient), field("recipientLabel", &R::recipient_label),
      field("clientPhoneId", &R::client_phone_id), field("subject", &R::subject), field("body", &R::body),
      field("status", &R::status), field("provider", &R::provider), field("providerMessageId", &R::provider_message_id),
      field("failureMessage", &R::failure_message));
};

// The logged message as read back. A sent message without a provider message
// id gets "test-" and the recording time in epoch milliseconds; a failed one
// without a failure message "The message could not be delivered.".
[[nodiscard]] RepositoryResult<Message> record_message(const std::filesystem::path& database_path,
                                                       const RecordMessageInput& input);

// Operation table handler.
[[nodiscard]] RepositoryResult<Json> handle_record_message(const RepositoryContext& context,
                                                           const OperationArguments& arguments);

}  // namespace tolvane::repository
