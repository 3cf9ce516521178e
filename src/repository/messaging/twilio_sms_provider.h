#pragma once
// The Twilio provider: one POST to the Twilio Messaging REST API per text,
//
//   POST {root}/Accounts/{account SID}/Messages.json
//   Authorization: Basic (account SID, auth token)
//   Content-Type: application/x-www-form-urlencoded
//   To={to}&Body={body}&MessagingServiceSid={sid}    (or From={number}, or neither)
//
// over HTTPS with a 20-second limit for the whole request. The provider holds
// the auth token for the life of one send; it is never logged, stored or
// answered.
//
//   auto provider = build_twilio_provider(settings);   // NotConfigured: nothing is sent
//   if (provider) auto outcome = provider->send({.to = "+15550100123", .body = "Rex is ready."});

#include <chrono>
#include <string>

#include "repository/messaging/sms_provider.h"
#include "repository/messaging/twilio_settings.h"
#include "util/expected.h"

namespace tolvane::repository {

inline constexpr std::string_view kTwilioProviderName = "Twilio";
inline constexpr std::chrono::milliseconds kTwilioTimeLimit{20'000};

class TwilioSmsProvider final : public SmsProvider {
 public:
  // `api_root` ends in the version path; see twilio_api_root().
  TwilioSmsProvider(TwilioConfiguration settings, std::string auth_token, std::string api_root,
                    std::chrono::milliseconds time_limit = kTwilioTimeLimit)
      : settings_(std::move(settings)),
        auth_token_(std::move(auth_token)),
        api_root_(std::move(api_root)),
        time_limit_(time_limit) {}

  std::string_view name() const override { return kTwilioProviderName; }
  std::chrono::milliseconds time_limit() const { return time_limit_; }
  // twilio_send_sms: a blank body is Rejected without any traffic; a failed
  // transport is Unavailable; an answer goes through twilio_answer_outcome.
  SmsSendOutcome send(const SmsRequest& request) const override;

 private:
  TwilioConfiguration settings_;
  std::string auth_token_;
  std::string api_root_;
  std::chrono::milliseconds time_limit_;
};

// A provider for settings that pass the configuration check (NotConfigured
// with its sentence otherwise), holding the auth token and twilio_api_root().
// Tests give a shorter `time_limit` to see a silent Twilio without waiting 20 s.
[[nodiscard]] Expected<TwilioSmsProvider, SmsSendError> build_twilio_provider(
    const TwilioConfiguration& settings, std::chrono::milliseconds time_limit = kTwilioTimeLimit);

}  // namespace tolvane::repository
