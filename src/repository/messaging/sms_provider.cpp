/*
 * Chooses the text for a failed send; a credentials refusal carries no sentence of its own, so it
 * gets a fixed one.
 */
#include "repository/messaging/sms_provider.h"

namespace tolvane::repository {

std::string sms_failure_sentence(const SmsSendError& error) {
  if (error.kind == SmsSendError::Kind::CredentialsRejected)
    return "Twilio rejected the stored credentials. Check the Account SID and auth token in Settings › Messages.";
  return error.sentence;
}

}  // namespace tolvane::repository
