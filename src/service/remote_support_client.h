#pragma once
// The outside remote-desktop client that remote support drives: where its
// executable is found, the command lines it is run with, and reading the
// device ID it reports. The program never links it; every run passes each
// argument separately (no shell), closes standard input and must end within
// kRemoteSupportClientDeadline.
//
//   auto client = locate_remote_support_client();
//   if (!client) return Unexpected(RemoteSupportError(RemoteSupportError::NotInstalled{}));
//   auto output = run_remote_support_client(*client, client_get_id_args());
//   if (output) device_id = parse_device_id(*output);
//
// A command line may carry a password (client_password_args); no command
// line is ever logged or put into an error.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/remote_support_error.h"
#include "service/remote_support_server_settings.h"

namespace tolvane::service {

inline constexpr std::chrono::seconds kRemoteSupportClientDeadline{20};

// The first that exists of: the path in TOLVANE_RUSTDESK_PATH; `RustDesk/rustdesk.exe`
// under ProgramFiles, ProgramFiles(x86) and LOCALAPPDATA, in that order; an
// entry named exactly `rustdesk` in a directory of PATH. None when none exists.
[[nodiscard]] std::optional<std::filesystem::path> locate_remote_support_client();
// The located client, or NotInstalled.
[[nodiscard]] RemoteSupportResult<std::filesystem::path> installed_remote_support_client();

// `--get-id`: the client reports this computer's device ID.
[[nodiscard]] std::vector<std::string> client_get_id_args();
// `--password value`: the client's permanent access password; empty turns access off.
[[nodiscard]] std::vector<std::string> client_password_args(std::string_view value);
// `--config host=…[,relay=…],key=…` from the settings as given (callers trim
// and validate them first); the relay piece only when a relay server is set.
[[nodiscard]] std::vector<std::string> client_config_args(const ServerConfig& config);

// Runs the client and answers its standard output, untrimmed (empty when it
// is not UTF-8). Failures are Command with: the system's text when it does
// not start; its trimmed standard error, or "the command reported a failure",
// when it ends with another status than 0; "the Remote Support component
// stopped responding" when it is still running at `deadline` (it is killed).
[[nodiscard]] RemoteSupportResult<std::string> run_remote_support_client(
    const std::filesystem::path& client, const std::vector<std::string>& arguments,
    std::chrono::milliseconds deadline = kRemoteSupportClientDeadline);

// The first line (line feeds split, a carriage return at the end dropped)
// whose last white-space separated word is 6 to 16 ASCII digits gives that
// word as the device ID; none when no line does.
[[nodiscard]] std::optional<std::string> parse_device_id(std::string_view text);

}  // namespace tolvane::service
