#pragma once
// Reading Twilio's answer to a message request: its HTTP status code, and
// the JSON strings `sid` (of an accepted message) and `message` (of a
// refusal) when the body has them. Nothing else in the answer is relied on;
// a body that is not JSON, or not the JSON expected, is no failure of its own.
//
//   auto outcome = twilio_answer_outcome(400, R"({"message":"The 'To' number is not valid."})",
//                                        {.auth_token = token, .account_sid = sid});
//   // Rejected "Twilio could not send this text: The 'To' number is not valid."
//
// Twilio's own words end up in the message log and on screen, so the auth
// token and the account SID are taken out of them first.

#include <string>
#include <string_view>

#include "repository/messaging/sms_provider.h"

namespace tolvane::repository {

// What must never be repeated from an answer. Neither is empty.
struct TwilioSecrets {
  std::string_view auth_token;
  std::string_view account_sid;  // trimmed
};

// 2xx: accepted by "Twilio", with the `sid` as message id when there is one.
// 401, 403: CredentialsRejected. 5xx: Unavailable "Twilio is temporarily
// unavailable. The text was not sent.". Any other status: Rejected with
// twilio_error_message, redacted.
[[nodiscard]] SmsSendOutcome twilio_answer_outcome(long status, std::string_view body, const TwilioSecrets& secrets);

// "Twilio could not send this text: {message}" when the body is a JSON object
// with a string `message`, else "Twilio rejected this text (error {status}).
// The message was not sent.".
[[nodiscard]] std::string twilio_error_message(std::string_view body, long status);

// Every occurrence of the token replaced by "[redacted]", then every
// occurrence of the account SID by "[account]".
[[nodiscard]] std::string redact_twilio_secrets(std::string sentence, const TwilioSecrets& secrets);

}  // namespace tolvane::repository
