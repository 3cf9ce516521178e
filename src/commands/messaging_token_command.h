#pragma once
// messaging_set_auth_token {token}: a Service Admin stores the Twilio auth
// token in the secret store, or clears it with a blank token. Synchronous.
// Answers null, "Sign in to Service Admin to use this control." without an
// active Service Admin session (logged as a refusal), or the secret store's
// sentence. Writes no database or audit row; the token is never logged.

#include "commands/router.h"

namespace tolvane::commands {

CommandJob prepare_messaging_set_auth_token(const CommandArguments& arguments);

}  // namespace tolvane::commands
