#pragma once
// The test provider: sends nothing and answers as a provider would, so that
// a shop without Twilio can use the messaging screens and see its texts in
// the log. It accepts any number and body that are not blank.

#include "repository/messaging/sms_provider.h"

namespace tolvane::repository {

inline constexpr std::string_view kTestSmsProviderName = "Tolvane Test Provider";

// Accepted with the message id "test-" and the wall clock in whole Unix
// microseconds (0 before 1970). Rejected "A message needs a phone number to
// send to." or "Write a message before sending." for blank input.
[[nodiscard]] SmsSendOutcome test_provider_send(const SmsRequest& request);

class TestSmsProvider final : public SmsProvider {
 public:
  std::string_view name() const override { return kTestSmsProviderName; }
  SmsSendOutcome send(const SmsRequest& request) const override { return test_provider_send(request); }
};

}  // namespace tolvane::repository
