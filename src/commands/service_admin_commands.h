#pragma once
// The Service Admin commands: the technician mode's status, its first set-up,
// sign-in and sign-out, and changing its password. Synchronous: they run on
// the event-loop thread. Each answers its result or one sentence; refusals
// other than a wrong password are logged at info level with the target
// `tolvane_lib::commands::service`. No password reaches an answer or the log.
//
//   invoke("service_admin_login", {"password": "…"})
//   -> {"provisioned":true,"authenticated":true,"locked":false,"lockedForMinutes":0,
//       "failedAttempts":0,"sessionExpiresAt":"…","lastAuthenticatedAt":"…"}

#include "commands/router.h"

namespace tolvane::commands {

// → the status record.
CommandJob prepare_service_admin_status(const CommandArguments& arguments);
// {password} → null. While staff sign-in is on, needs a signed-in owner or administrator.
CommandJob prepare_service_admin_provision(const CommandArguments& arguments);
// {password} → the status record, with a new session.
CommandJob prepare_service_admin_login(const CommandArguments& arguments);
// → null, with or without a session.
CommandJob prepare_service_admin_logout(const CommandArguments& arguments);
// {currentPassword, newPassword} → null; needs the session, which stays open.
CommandJob prepare_service_admin_rotate_password(const CommandArguments& arguments);

}  // namespace tolvane::commands
