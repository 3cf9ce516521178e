/*
 * Stands in for a provider without any network call: blank input is rejected, everything else is
 * accepted under a message id made from the clock.
 */
#include "repository/messaging/test_sms_provider.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "util/white_space.h"

namespace tolvane::repository {

SmsSendOutcome test_provider_send(const SmsRequest& request) {
  if (trim_white_space(request.to).empty())
    return Unexpected(SmsSendError{SmsSendError::Kind::Rejected, "A message needs a phone number to send to."});
  if (trim_white_space(request.body).empty())
    return Unexpected(SmsSendError{SmsSendError::Kind::Rejected, "Write a message before sending."});
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
  // A negative count, from a clock set before 1970, becomes 0 and gives "test-0". The template
  // argument is needed because the count and the literal 0 may differ in type.
  const auto microseconds = std::max<std::chrono::microseconds::rep>(since_epoch.count(), 0);
  return SmsDelivery{std::string(kTestSmsProviderName), fmt::format("test-{}", microseconds)};
}

}  // namespace tolvane::repository
