/*
 * Turns each remote-support request into a job that calls the service layer and maps its result to
 * one reply. The jobs that manage the server or unattended access look for an active Service Admin
 * session first, when they run rather than when they are prepared, so a session that ended in
 * between is noticed. Saving, repairing and disabling finish by probing the status anew, so the
 * page sees the state after the change. Starting and ending a support session go without the
 * session check.
 */
#include "commands/remote_support_commands.h"

#include <fmt/format.h>

#include <string>

#include "commands/service_admin_gate.h"
#include "service/remote_support_actions.h"
#include "service/remote_support_session.h"
#include "service/remote_support_status.h"

namespace tolvane::commands {
namespace {

CommandReply failed(const service::RemoteSupportError& error) {
  return CommandReply::failure(service::remote_support_error_to_message(error));
}

// The probe's status, or its failure's sentence.
CommandReply status_reply(const runtime::ApplicationState& application, const runtime::ServiceState& service) {
  auto status = service::refresh_remote_support_status(application.database.path, *service.secret_store);
  if (!status) return failed(status.error());
  return CommandReply::success(service::remote_support_status_json(*status));
}

// The `config` argument: an object with the three strings (other keys
// ignored), or an array of exactly the three strings in their order.
service::ServerConfig server_config_argument(const CommandArguments& arguments) {
  constexpr std::string_view kKey = "config";
  constexpr std::string_view kFields[] = {"idServer", "relayServer", "serverKey"};
  const Json& config = arguments.required(kKey);
  // The count is checked before an element is read, which keeps config[i] below in range; an array
  // of two is refused with "invalid length 2, expected 3 strings".
  if (config.is_array() && config.size() != std::size(kFields))
    arguments.refuse(kKey, fmt::format("invalid length {}, expected 3 strings", config.size()));
  // Needed before the loop: find answers end() for a string or a number, which would be reported
  // as a missing field instead of a wrong type.
  if (!config.is_array() && !config.is_object())
    arguments.refuse(kKey, "invalid type: expected an object with idServer, relayServer and serverKey");

  std::string values[std::size(kFields)];
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const std::string_view field = kFields[i];
    // Set by the first two branches below; the third relies on refuse not returning, or the null
    // would be dereferenced.
    const Json* value = nullptr;
    if (config.is_array()) {
      value = &config[i];
    } else if (auto found = config.find(field); found != config.end()) {
      value = &*found;
    } else {
      arguments.refuse(kKey, fmt::format("missing field `{}`", field));
    }
    // A null is refused here too, so a field left blank must be sent as an empty string.
    if (!value->is_string()) arguments.refuse(kKey, fmt::format("invalid type for `{}`: expected a string", field));
    values[i] = value->get<std::string>();
  }
  // Positional: values follows the order of kFields, so that order and the members of ServerConfig
  // must change together.
  return service::ServerConfig{std::move(values[0]), std::move(values[1]), std::move(values[2])};
}

}  // namespace

CommandJob prepare_remote_support_status(const CommandArguments& arguments) {
  return [application = arguments.application(), service = arguments.service()] {
    if (!service_admin_active(*service)) return service_admin_required();
    return status_reply(*application, *service);
  };
}

CommandJob prepare_remote_support_save_server(const CommandArguments& arguments) {
  // The config is read in the capture, while the job is prepared, so a malformed one is refused
  // before the session check is reached.
  return [config = server_config_argument(arguments), application = arguments.application(),
          service = arguments.service()] {
    if (!service_admin_active(*service)) return service_admin_required();
    if (auto saved = service::save_remote_support_server(application->database.path, config); !saved)
      return failed(saved.error());
    return status_reply(*application, *service);
  };
}

CommandJob prepare_remote_support_repair(const CommandArguments& arguments) {
  return [application = arguments.application(), service = arguments.service()] {
    if (!service_admin_active(*service)) return service_admin_required();
    // Takes no settings from the page; it is given only the path of the shop database.
    if (auto applied = service::apply_remote_support_server_config(application->database.path); !applied)
      return failed(applied.error());
    return status_reply(*application, *service);
  };
}

CommandJob prepare_remote_support_enable_unattended(const CommandArguments& arguments) {
  return [application = arguments.application(), service = arguments.service()] {
    if (!service_admin_active(*service)) return service_admin_required();
    // The reply is the password itself and not the status, so a page that wants the new state must
    // ask for it separately.
    auto password = service::enable_unattended_access(application->database.path, *service->secret_store);
    if (!password) return failed(password.error());
    return CommandReply::success(std::move(*password));
  };
}

CommandJob prepare_remote_support_disable_unattended(const CommandArguments& arguments) {
  return [application = arguments.application(), service = arguments.service()] {
    if (!service_admin_active(*service)) return service_admin_required();
    if (auto disabled = service::disable_unattended_access(application->database.path, *service->secret_store);
        !disabled)
      return failed(disabled.error());
    return status_reply(*application, *service);
  };
}

CommandJob prepare_remote_support_reveal_unattended(const CommandArguments& arguments) {
  // No application state is captured, since the password is read from the secret store alone.
  return [service = arguments.service()] {
    if (!service_admin_active(*service)) return service_admin_required();
    auto password = service::reveal_unattended_password(*service->secret_store);
    if (!password) return failed(password.error());
    return CommandReply::success(std::move(*password));
  };
}

CommandJob prepare_remote_support_begin_session(const CommandArguments& arguments) {
  return [application = arguments.application()] {
    auto session = service::begin_remote_support_session(application->database.path);
    if (!session) return failed(session.error());
    return CommandReply::success(service::remote_support_session_json(*session));
  };
}

CommandJob prepare_remote_support_end_session(const CommandArguments& arguments) {
  return [application = arguments.application(), service = arguments.service()] {
    // Unlike the start of a session this needs the secret store, because the client may have to
    // get its unattended password back.
    if (auto ended = service::end_remote_support_session(application->database.path, *service->secret_store); !ended)
      return failed(ended.error());
    return CommandReply::success(nullptr);
  };
}

}  // namespace tolvane::commands
