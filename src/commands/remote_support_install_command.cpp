/*
 * Installs the remote-support client in ordered steps: check the Service Admin session, take the
 * resource directory, find the script, run it, then probe the status. A step that fails returns
 * its own reply, so the later ones run only when the earlier ones succeeded. The run itself can
 * fail by throwing or by returning an error, and the two are answered differently.
 */
#include "commands/remote_support_install_command.h"

#include <exception>
#include <optional>

#include "commands/service_admin_gate.h"
#include "platform/directories.h"
#include "runtime/logging.h"
#include "service/remote_support_installer.h"
#include "service/remote_support_status.h"

namespace tolvane::commands {
namespace {

auto service_log() { return runtime::log_for("tolvane_lib::commands::service"); }

}  // namespace

CommandReply run_remote_support_install(const runtime::ApplicationState& application, runtime::ServiceState& service,
                                        const Expected<std::filesystem::path, std::string>& resource_directory) {
  if (!service_admin_active(service)) return service_admin_required();
  // The directory was resolved before this call, yet its failure is reported only after the
  // session check.
  if (!resource_directory) {
    service_log()->error("resource directory could not be resolved: {}", resource_directory.error());
    return CommandReply::failure("Tolvane could not find its Remote Support installer.");
  }
  const auto script = service::find_remote_support_installer_script(*resource_directory);
  if (!script) return CommandReply::failure("The Remote Support installer that ships with Tolvane was not found.");

  // A run that throws is one that could not be carried out at all.
  std::optional<service::RemoteSupportResult<std::string>> installed;
  try {
    installed.emplace(service::run_remote_support_installer(application.database.path, *script));
  } catch (const std::exception& error) {
    service_log()->error("remote support install task could not be joined: {}", error.what());
    return CommandReply::failure("Tolvane could not run the Remote Support installer.");
  }
  // The optional is filled by now, since the catch returns; this tests the result inside it, an
  // error the installer returned instead of throwing.
  if (!*installed) return CommandReply::failure(service::remote_support_error_to_message(installed->error()));

  service_log()->info("remote support provisioning finished: {}", installed->value());
  // Probed after the run, so the reply shows the state the script left; if the probe fails, the
  // page gets an error although the installer finished.
  auto status = service::refresh_remote_support_status(application.database.path, *service.secret_store);
  if (!status) return CommandReply::failure(service::remote_support_error_to_message(status.error()));
  return CommandReply::success(service::remote_support_status_json(*status));
}

CommandJob prepare_remote_support_install(const CommandArguments& arguments) {
  return [application = arguments.application(), service = arguments.service()] {
    return run_remote_support_install(*application, *service, platform::application_resource_directory());
  };
}

}  // namespace tolvane::commands
