#pragma once
// An SMS provider takes one text (an E.164 number and a body) and either
// accepts it or says why not. sendSms makes one provider per text and drops
// it afterwards; providers share nothing, so sends on different threads are
// independent.
//
//   const TestSmsProvider provider;
//   auto sent = provider.send({.to = "+15550100123", .body = "Rex is ready for pickup."});
//   if (!sent) store_failure(sms_failure_sentence(sent.error()));
//
// A refusal is a value, never an exception: the caller stores the attempt as
// a failed message.

#include <optional>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace tolvane::repository {

struct SmsRequest {
  std::string to;    // E.164
  std::string body;  // trimmed
};

struct SmsDelivery {
  std::string provider;  // "Twilio" or "Tolvane Test Provider"
  std::optional<std::string> provider_message_id;
};

struct SmsSendError {
  enum class Kind {
    NotConfigured,        // the Twilio settings are incomplete; nothing was sent
    CredentialsRejected,  // Twilio answered 401 or 403
    Rejected,             // the text itself was refused
    Unavailable,          // the provider could not be used at that moment
  };
  Kind kind;
  std::string sentence;  // empty for CredentialsRejected
};

// The sentence shown and stored for a failed attempt: the fixed credentials
// sentence for CredentialsRejected, else the error's own.
[[nodiscard]] std::string sms_failure_sentence(const SmsSendError& error);

using SmsSendOutcome = Expected<SmsDelivery, SmsSendError>;

class SmsProvider {
 public:
  virtual ~SmsProvider() = default;
  [[nodiscard]] virtual std::string_view name() const = 0;
  // Blocks until the provider has answered (at most its time limit).
  [[nodiscard]] virtual SmsSendOutcome send(const SmsRequest& request) const = 0;
};

}  // namespace tolvane::repository
