/*
 * Finds the RustDesk executable, builds its argument lists, runs it under a deadline and turns the
 * outcome into text or a RemoteSupportError. A caller locates the client, passes one of the
 * argument lists to the run function and, for the ID query, hands the output to the device ID
 * parser. No state is kept between calls: environment and disk are looked at anew each time the
 * client is located.
 */
#include "service/remote_support_client.h"

#include <cstdlib>

#include "platform/child_process.h"
#include "util/files.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::service {
namespace {

constexpr std::size_t kDeviceIdShortest = 6;
constexpr std::size_t kDeviceIdLongest = 16;

// The device ID when `line`'s last word is one.
std::optional<std::string> device_id_ending(std::string_view line) {
  const std::string_view trimmed = trim_white_space(line);
  // In "ID: 123456789" the last non-digit is the blank at index 3, so the digits start at 4. Text
  // made of digits alone has no such position and starts at 0.
  const std::size_t last_non_digit = trimmed.find_last_not_of("0123456789");
  const std::size_t start = last_non_digit == std::string_view::npos ? 0 : last_non_digit + 1;
  const std::string_view digits = trimmed.substr(start);
  // An empty line, or one that ends in a letter, leaves zero digits and is dropped by the lower
  // bound.
  if (digits.size() < kDeviceIdShortest || digits.size() > kDeviceIdLongest) return std::nullopt;
  // The digits are the whole last word only when white space precedes them.
  const std::string_view before = trimmed.substr(0, start);
  // The front of `before` is already trimmed, so trimming shortens it only when white space stands
  // right before the digits. For "v1.234567" it stays at three characters and the line is refused.
  if (!before.empty() && trim_white_space(before).size() == before.size()) return std::nullopt;
  return std::string(digits);
}

}  // namespace

std::optional<std::filesystem::path> locate_remote_support_client() {
  // A configured path that does not exist is no error; the search goes on with the usual folders.
  if (const char* configured = std::getenv("TOLVANE_RUSTDESK_PATH"); configured != nullptr && *configured != '\0') {
    std::filesystem::path path(configured);
    if (path_exists(path)) return path;
  }
  for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "LOCALAPPDATA"}) {
    const char* directory = std::getenv(variable);
    // An empty value would turn the path into a relative one, looked up in the current directory.
    if (directory == nullptr || *directory == '\0') continue;
    std::filesystem::path path = std::filesystem::path(directory) / "RustDesk" / "rustdesk.exe";
    if (path_exists(path)) return path;
  }
  return platform::find_on_search_path("rustdesk");
}

RemoteSupportResult<std::filesystem::path> installed_remote_support_client() {
  auto client = locate_remote_support_client();
  if (!client) return Unexpected(RemoteSupportError(RemoteSupportError::NotInstalled{}));
  return std::move(*client);
}

std::vector<std::string> client_get_id_args() { return {"--get-id"}; }

std::vector<std::string> client_password_args(std::string_view value) { return {"--password", std::string(value)}; }

std::vector<std::string> client_config_args(const ServerConfig& config) {
  // Commas separate the pieces and nothing is escaped, so a value must not hold one. Without a
  // relay the text is, for example, "host=a.example,key=abc=".
  std::string settings = "host=" + config.id_server;
  if (!config.relay_server.empty()) settings += ",relay=" + config.relay_server;
  settings += ",key=" + config.server_key;
  return {"--config", std::move(settings)};
}

RemoteSupportResult<std::string> run_remote_support_client(const std::filesystem::path& client,
                                                           const std::vector<std::string>& arguments,
                                                           std::chrono::milliseconds deadline) {
  auto ran = platform::run_child_process(client, arguments, deadline);
  if (!ran) {
    if (ran.error().kind == platform::ChildProcessFailure::Kind::timed_out)
      return Unexpected(RemoteSupportError::command("the Remote Support component stopped responding"));
    return Unexpected(RemoteSupportError::command(std::move(ran.error().text)));
  }
  if (!ran->succeeded()) {
    // `error` only views the buffer inside `ran`, so it is copied into a string before returning.
    // Text that is not UTF-8 counts as empty and ends as the fixed message.
    const std::string_view error =
        is_well_formed_utf8(ran->standard_error) ? trim_white_space(ran->standard_error) : "";
    return Unexpected(
        RemoteSupportError::command(error.empty() ? "the command reported a failure" : std::string(error)));
  }
  // This still counts as success, so a caller asking for the ID sees a missing ID and not a failed
  // run.
  if (!is_well_formed_utf8(ran->standard_output)) return std::string();
  return std::move(ran->standard_output);
}

std::optional<std::string> parse_device_id(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line needs its own case: `end + 1` would wrap from npos to 0 and the loop would
    // read the same text forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (auto id = device_id_ending(line)) return id;
  }
  return std::nullopt;
}

}  // namespace tolvane::service
