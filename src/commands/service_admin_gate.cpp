/*
 * Reads the current time for the shared Service Admin session check and turns the
 * missing-authorization error into a reply, so that technician commands refuse alike.
 */
#include "commands/service_admin_gate.h"

#include "service/service_admin_error.h"
#include "util/clock.h"

namespace tolvane::commands {

bool service_admin_active(runtime::ServiceState& service) {
  return service::service_admin_session_active(service.admin_session, now_unix_ms());
}

CommandReply service_admin_required() {
  return CommandReply::failure(service::service_admin_error_to_message(
      service::ServiceAdminError(service::ServiceAdminError::AuthorizationRequired{})));
}

}  // namespace tolvane::commands
