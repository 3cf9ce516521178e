#pragma once
// sendSms: one text to one client, through Twilio when the shop has switched
// Twilio on, else through the test provider, and exactly one message-log row
// for the attempt. A provider that refuses or cannot be reached is no error
// of the operation: the row says 'failed' and the answer `delivered` false.
//
//   auto result = send_sms(database_path, {.client_id = client, .client_phone_id = phone,
//                                          .message_type = "ready_for_pickup", .body = "Rex is ready!"});
//   if (!result) return Unexpected(result.error());  // "Write a message before sending." ...
//   result->delivered;                               // false: result->failure_reason says why
//
// The settings, the ids and the recipient are read, and the 'sending' row is
// written, in one write transaction; no pass of the live data gate and no
// database connection is held while the provider works (up to 20 seconds);
// then the row is completed, found again by its public id. A restore that
// replaced the shop meanwhile keeps the row in the replaced shop and leaves
// the restored one untouched: a text that left is still answered as
// delivered (the log says its row could not be completed), one that failed
// is refused with kRestoreInProgressSentence.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "repository/messaging/message_log.h"
#include "repository/messaging/twilio_sms_provider.h"
#include "util/json.h"

namespace tolvane::repository {

inline constexpr std::size_t kLongestTextMessage = 1600;  // characters

struct SendSmsInput {
  std::string client_id;                       // used as sent
  std::optional<std::string> client_phone_id;  // trimmed; blank counts as absent; wins over `recipient`
  std::optional<std::string> recipient;        // a typed number; trimmed; blank counts as absent
  std::optional<std::string> pet_id;
  std::optional<std::string> appointment_id;
  std::string message_type;
  std::string body;  // trimmed before every use
};

template <>
struct InputRecord<SendSmsInput> {
  using R = SendSmsInput;
  static constexpr auto layout = record_layout<R>(
      "SendSmsInput", field("clientId", &R::client_id), field("clientPhoneId", &R::client_phone_id),
      field("recipient", &R::recipient), field("petId", &R::pet_id), field("appointmentId", &R::appointment_id),
      field("messageType", &R::message_type), field("body", &R::body));
};

struct SmsSendResult {
  Message message;
  bool delivered = false;
  std::string provider;
  std::optional<std::string> failure_reason;  // only when not delivered
};

// {"message","delivered","provider","failureReason"?}
void to_json(Json& json, const SmsSendResult& result);

// `twilio_time_limit` bounds the whole Twilio request; tests shorten it.
[[nodiscard]] RepositoryResult<SmsSendResult> send_sms(const std::filesystem::path& database_path,
                                                       const SendSmsInput& input,
                                                       std::chrono::milliseconds twilio_time_limit = kTwilioTimeLimit);

// Operation table handler.
[[nodiscard]] RepositoryResult<Json> handle_send_sms(const RepositoryContext& context,
                                                     const OperationArguments& arguments);

}  // namespace tolvane::repository
