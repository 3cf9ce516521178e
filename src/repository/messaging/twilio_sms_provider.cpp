/*
 * Sends a text by posting one form to Twilio and turns what comes back into a send outcome.
 * build_twilio_provider makes a provider only from settings that pass the configuration check, and
 * send builds its request from the settings, token and API root stored then. A request without an
 * answer becomes a sentence from transport_failure, while an answer goes to twilio_answer_outcome
 * with its status and body.
 */
#include "repository/messaging/twilio_sms_provider.h"

#include <fmt/format.h>

#include "platform/form_post.h"
#include "repository/messaging/twilio_answer.h"
#include "repository/messaging/twilio_api_root.h"
#include "runtime/logging.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

SmsSendError unavailable(std::string sentence) { return {SmsSendError::Kind::Unavailable, std::move(sentence)}; }

SmsSendError transport_failure(const platform::HttpFailure& failure) {
  // libcurl's words name the host and the failure, never the credentials.
  runtime::log_for("tolvane_lib::repository::sms")->warn("Twilio request failed: {}", failure.detail);
  // There is no default case, so a compiler that checks enum switches can point out a new kind;
  // until it is handled it gets the general sentence below.
  switch (failure.kind) {
    case platform::HttpFailure::Kind::client_unavailable:
      return unavailable("Tolvane could not start a secure connection to Twilio.");
    case platform::HttpFailure::Kind::timed_out:
      return unavailable("Twilio did not respond in time. The text was not sent.");
    case platform::HttpFailure::Kind::unreachable:
      break;
  }
  return unavailable("Tolvane could not reach Twilio. Check this computer's internet connection.");
}

}  // namespace

SmsSendOutcome TwilioSmsProvider::send(const SmsRequest& request) const {
  // Trimming serves only this test: the body is posted as written, with its outer spaces.
  if (trim_white_space(request.body).empty())
    return Unexpected(SmsSendError{SmsSendError::Kind::Rejected, "Write a message before sending."});

  const std::string account_sid(trim_white_space(settings_.account_sid));
  platform::FormPost post{
      .url = fmt::format("{}/Accounts/{}/Messages.json", api_root_, account_sid),
      .user = account_sid,
      .password = auth_token_,
      .fields = {{"To", request.to}, {"Body", request.body}},
      .time_limit = time_limit_,
  };
  // Settings without a sender post only To and Body; the check in build_twilio_provider keeps such
  // settings out, the constructor does not.
  if (auto sender = twilio_sender(settings_)) {
    const bool by_service = sender->kind == TwilioSender::Kind::messaging_service;
    post.fields.push_back({by_service ? "MessagingServiceSid" : "From", std::move(sender->value)});
  }

  auto answer = platform::post_form(post);
  if (!answer) return Unexpected(transport_failure(answer.error()));
  return twilio_answer_outcome(answer->status, answer->body, {.auth_token = auth_token_, .account_sid = account_sid});
}

Expected<TwilioSmsProvider, SmsSendError> build_twilio_provider(const TwilioConfiguration& settings,
                                                                std::chrono::milliseconds time_limit) {
  if (auto complete = validate_twilio_configuration(settings); !complete)
    return Unexpected(SmsSendError{SmsSendError::Kind::NotConfigured, complete.error()});
  // The check above reports only success, so the token is fetched again here and may have gone in
  // between.
  auto token = resolve_twilio_auth_token();
  if (!token) return Unexpected(SmsSendError{SmsSendError::Kind::NotConfigured, "The Twilio auth token is not set."});
  return TwilioSmsProvider(settings, std::move(*token), twilio_api_root(), time_limit);
}

}  // namespace tolvane::repository
