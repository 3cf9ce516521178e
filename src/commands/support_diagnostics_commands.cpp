/*
 * Builds two JSON answers about the installation, a full one for a signed-in Service Admin and a
 * short one for everyone. Preparing a command only captures the application and service state; the
 * checks, the probe and the JSON are done when the returned job runs. Both jobs take the
 * remote-support status from one helper that turns a failed probe into an ordinary status, so such
 * a failure still yields a success reply.
 */
#include "commands/support_diagnostics_commands.h"

#include "commands/runtime_commands.h"
#include "commands/service_admin_gate.h"
#include "database/schema.h"
#include "platform/build_target.h"
#include "service/remote_support_status.h"
#include "util/text.h"

namespace tolvane::commands {
namespace {

// The probe's status, or what stands in for it when the probe failed (not logged).
service::RemoteSupportStatus probed_status(const runtime::ApplicationState& application,
                                           const runtime::ServiceState& service) {
  auto status = service::refresh_remote_support_status(application.database.path, *service.secret_store);
  if (!status) return service::remote_support_status_after_failure(status.error());
  return std::move(*status);
}

Json secret_store_json(const service::SecretStoreDescription& description) {
  Json json = Json::object();
  json["backend"] = description.backend;
  json["available"] = description.available;
  json["detail"] = description.detail;
  return json;
}

}  // namespace

CommandJob prepare_service_diagnostics(const CommandArguments& arguments) {
  return [application = arguments.application(), service = arguments.service()] {
    // Checked when the job runs, not when it is prepared, and before the probe, so a refused call
    // neither refreshes the stored state nor asks the secret store anything.
    if (!service_admin_active(*service)) return service_admin_required();
    const service::SecretStore& store = *service->secret_store;
    Json diagnostics = Json::object();
    diagnostics["applicationVersion"] = kApplicationVersion;
    // The newest schema this build knows, not the `user_version` read from the shop's file.
    diagnostics["schemaVersion"] = database::kNewestSchemaVersion;
    diagnostics["dataDirectory"] = path_text(application->paths.data_directory);
    diagnostics["operatingSystem"] = platform::kOperatingSystem;
    diagnostics["architecture"] = platform::kArchitecture;
    diagnostics["remoteSupport"] = service::remote_support_status_json(probed_status(*application, *service));
    diagnostics["secretStore"] = secret_store_json(store.describe());
    // Only whether a token is stored; its value never enters the reply.
    diagnostics["messagingSecretPresent"] = store.has(service::SecretKind::messaging_auth_token);
    return CommandReply::success(std::move(diagnostics));
  };
}

CommandJob prepare_support_overview(const CommandArguments& arguments) {
  return [application = arguments.application(), service = arguments.service()] {
    // No admin gate here, so the reply leaves out the data directory and the secret store's
    // details.
    const service::RemoteSupportStatus status = probed_status(*application, *service);
    Json overview = Json::object();
    overview["applicationVersion"] = kApplicationVersion;
    overview["remoteSupportState"] = service::remote_support_state_text(status.state);
    overview["remoteSupportDetail"] = status.detail;
    overview["remoteSupportDeviceId"] = status.device_id;
    return CommandReply::success(std::move(overview));
  };
}

}  // namespace tolvane::commands
