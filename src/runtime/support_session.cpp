/*
 * Looks for a recorded session first, so that without one neither the log nor the secret store is
 * touched. The function returns nothing, so the log is the one place where the outcome of the
 * ending shows.
 */
#include "runtime/support_session.h"

#include "runtime/logging.h"
#include "service/remote_support_session.h"

namespace tolvane::runtime {

void end_support_session_left_open(const ApplicationState& application, const ServiceState& service) {
  if (!service::remote_support_session_open(application.database.path)) return;
  const auto log = log_for("tolvane_lib::runtime");
  if (auto ended = service::end_remote_support_session(application.database.path, *service.secret_store); !ended)
    log->warn("a support session could not be ended; its one-time code may still work: {}",
              ended.error().technical_text());
  else
    log->info("a support session was ended; the remote support client has its usual password back");
}

}  // namespace tolvane::runtime
