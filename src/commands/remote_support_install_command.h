#pragma once
// remote_support_install: a Service Admin installs the remote-support client
// with the installer script that ships with Tolvane, run in an elevated
// PowerShell with the stored server settings; answers the remote-support
// status afterwards. Asynchronous: it runs on the worker pool, so the window
// stays responsive while the elevation prompt and the script take their time.
//
//   invoke("remote_support_install") -> {"state":"ready",…} or one sentence

#include <filesystem>
#include <string>

#include "commands/router.h"
#include "util/expected.h"

namespace tolvane::commands {

CommandJob prepare_remote_support_install(const CommandArguments& arguments);

// The command's body with the resource directory already resolved (or the
// reason it could not be), for the command and its tests.
[[nodiscard]] CommandReply run_remote_support_install(
    const runtime::ApplicationState& application, runtime::ServiceState& service,
    const Expected<std::filesystem::path, std::string>& resource_directory);

}  // namespace tolvane::commands
