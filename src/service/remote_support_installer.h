#pragma once
// Installing the remote-support client: the installer script that ships with
// Tolvane, run in an elevated PowerShell with the stored server settings.
//
//   auto script = find_remote_support_installer_script(resource_directory);
//   if (!script) return "The Remote Support installer that ships with Tolvane was not found.";
//   auto output = run_remote_support_installer(database_file, *script);
//
// The outer PowerShell (`powershell`; on Linux `powershell` or `pwsh` from
// PATH) gets one -Command text that starts the elevated one with the script
// and its -IdServer, -Relay and -Key values. Each value is quoted twice: as
// an argument of the elevated PowerShell's command line (so that blanks and
// an empty relay stay one argument each), and that inside a PowerShell
// single-quoted string, with every quote character PowerShell ends such a
// string at (' and U+2018 to U+201B) doubled. The settings are checked as
// plain servers and a base64 key before they get there.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/remote_support_error.h"
#include "service/remote_support_server_settings.h"

namespace tolvane::service {

inline constexpr std::string_view kInstallerScriptName = "install-remote-support.ps1";

// The script in the first of: `scripts/remote-support` under the resource
// directory, the resource directory itself, /usr/share/tolvane/remote-support.
[[nodiscard]] std::optional<std::filesystem::path> find_remote_support_installer_script(
    const std::filesystem::path& resource_directory);

// `text` for the inside of a PowerShell single-quoted string.
[[nodiscard]] std::string powershell_single_quoted_content(std::string_view text);
// `text` as one argument of a Windows command line: in double quotes, with
// the backslashes before a double quote doubled and the quote escaped.
[[nodiscard]] std::string command_line_argument(std::string_view text);

// The arguments of the outer PowerShell: -NoProfile -ExecutionPolicy Bypass
// -Command and the text that starts the elevated one with `script` and the
// settings as given (callers trim and check them).
[[nodiscard]] std::vector<std::string> installer_powershell_args(const std::filesystem::path& script,
                                                                 const ServerConfig& config);

// Runs the installer with the stored settings and waits for it, however long
// the elevation prompt and the script take; answers its trimmed standard
// output. NotConfigured; InvalidServerSetting; Database; Unsupported when no
// PowerShell is found to run the script; Command "the Remote
// Support installer that ships with Tolvane is missing", the system's text
// when PowerShell does not start, or its trimmed standard error ("the
// installer was cancelled or could not run" when empty) when it fails.
[[nodiscard]] RemoteSupportResult<std::string> run_remote_support_installer(const std::filesystem::path& database_file,
                                                                            const std::filesystem::path& script);

}  // namespace tolvane::service
