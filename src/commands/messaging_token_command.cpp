/*
 * Changes one entry of the secret store, setting or removing it, once the job finds an active
 * Service Admin session.
 */
#include "commands/messaging_token_command.h"

#include <string>

#include "commands/service_admin_gate.h"
#include "runtime/state.h"
#include "service/secret_store.h"
#include "util/white_space.h"

namespace tolvane::commands {
namespace {

CommandReply run_messaging_set_auth_token(std::string_view token, runtime::ServiceState& service) {
  if (!service_admin_active(service)) return service_admin_required();

  const std::string_view trimmed = trim_white_space(token);
  const auto kind = service::SecretKind::messaging_auth_token;
  // A token of only white space trims to empty and removes the entry; " ab12 " is stored as
  // "ab12".
  auto done = trimmed.empty() ? service.secret_store->remove(kind) : service.secret_store->set(kind, trimmed);
  if (!done) return CommandReply::failure(service::credential_store_user_message(done.error()));
  return CommandReply::success(nullptr);
}

}  // namespace

CommandJob prepare_messaging_set_auth_token(const CommandArguments& arguments) {
  // The token is read now, while the job is prepared; the session check waits until the job runs.
  return [token = arguments.required_text("token"), service = arguments.service()] {
    return run_messaging_set_auth_token(token, *service);
  };
}

}  // namespace tolvane::commands
