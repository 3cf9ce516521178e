#pragma once
// The Service Admin gate of the technician commands.
//
//   if (!service_admin_active(*service)) return service_admin_required();
//
// The check renews an active session; the refusal is logged at info level
// ("service admin request refused: service admin authorization is required").

#include "commands/reply.h"
#include "runtime/state.h"

namespace tolvane::commands {

// True while the Service Admin session is active at the current time.
[[nodiscard]] bool service_admin_active(runtime::ServiceState& service);

// "Sign in to Service Admin to use this control."
[[nodiscard]] CommandReply service_admin_required();

}  // namespace tolvane::commands
