/*
 * Maps an HTTP status and body to a delivery or a send error. The status alone picks the kind of
 * outcome; the body adds only the message id or the refusal text. That text passes through
 * redaction before it leaves in a Rejected error.
 */
#include "repository/messaging/twilio_answer.h"

#include <fmt/format.h>

#include "util/json.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kTwilioName = "Twilio";

// The member `key` of the body's JSON object when it is a string.
std::optional<std::string> answer_text(std::string_view body, const char* key) {
  // With exceptions off, a body that cannot be parsed yields a discarded value, which fails the
  // object check below like an array or a number would.
  const Json answer = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!answer.is_object()) return std::nullopt;
  const auto found = answer.find(key);
  if (found == answer.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// The search resumes after the inserted text, so a replacement that contained the secret would not
// be matched again. An empty secret has to return early, since it is found at every position and
// the loop would not end.
void replace_all(std::string& text, std::string_view secret, std::string_view replacement) {
  if (secret.empty()) return;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + replacement.size()))
    text.replace(at, secret.size(), replacement);
}

}  // namespace

SmsSendOutcome twilio_answer_outcome(long status, std::string_view body, const TwilioSecrets& secrets) {
  if (status >= 200 && status <= 299) return SmsDelivery{std::string(kTwilioName), answer_text(body, "sid")};
  if (status == 401 || status == 403) return Unexpected(SmsSendError{SmsSendError::Kind::CredentialsRejected, {}});
  if (status >= 500 && status <= 599)
    return Unexpected(
        SmsSendError{SmsSendError::Kind::Unavailable, "Twilio is temporarily unavailable. The text was not sent."});
  // Reached by every status not handled above, such as 400, 429 or a 302 redirect.
  return Unexpected(
      SmsSendError{SmsSendError::Kind::Rejected, redact_twilio_secrets(twilio_error_message(body, status), secrets)});
}

std::string twilio_error_message(std::string_view body, long status) {
  // The provider's message is inserted unredacted; twilio_answer_outcome redacts the finished
  // sentence.
  if (auto message = answer_text(body, "message")) return fmt::format("Twilio could not send this text: {}", *message);
  return fmt::format("Twilio rejected this text (error {}). The message was not sent.", status);
}

std::string redact_twilio_secrets(std::string sentence, const TwilioSecrets& secrets) {
  replace_all(sentence, secrets.auth_token, "[redacted]");
  replace_all(sentence, secrets.account_sid, "[account]");
  return sentence;
}

}  // namespace tolvane::repository
