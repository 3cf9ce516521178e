/*
 * Reads the command line in two steps. The loop collects raw values and refuses unknown, repeated
 * or incomplete options; the code after it checks the values and turns them into absolute paths
 * and a port. Each refusal comes back as a message for the user, and no directory is created here.
 */
#include "testhost/host_options.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string_view>

namespace tolvane::testhost {
namespace {

// Relative text is resolved against the current directory: in /tmp/run, "data/" becomes
// /tmp/run/data. Dropping the trailing slash matters because the default log directory is built
// from the last name. The root has no relative part and stays "/".
std::filesystem::path absolute_directory(std::string_view text) {
  auto path = std::filesystem::absolute(std::filesystem::path(text)).lexically_normal();
  // "/tmp/data/" names the same folder as "/tmp/data"; keep the form with a name.
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

// The whole text must be a number that fits 16 bits: "65536" is out of range, "80x" stops before
// the end, and "" and "-1" hold no unsigned number.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  std::uint16_t port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return port;
}

}  // namespace

std::string host_usage() {
  return "Usage: tolvane-test-host --data-dir DIR [--log-dir DIR] [--port N]\n"
         "\n"
         "Serves the embedded Tolvane page and its commands over HTTP on 127.0.0.1\n"
         "for automated tests. Not a user feature.\n"
         "\n"
         "  --data-dir DIR  the business data directory (created when missing)\n"
         "  --log-dir DIR   the log directory; default: DIR's sibling named\n"
         "                  '<name of DIR>-logs' (e.g. /tmp/run/data -> /tmp/run/data-logs)\n"
         "  --port N        the port to listen on; 0 or absent: any free port\n"
         "  --help          show this text\n"
         "\n"
         "Once ready it prints one line on standard output:\n"
         "  listening http://127.0.0.1:PORT/?token=TOKEN\n"
         "and serves until SIGTERM or SIGINT. Requests to /__ipc/<command> and\n"
         "/__test/... need the header X-Tolvane-Token: TOKEN.\n";
}

Expected<ParsedCommandLine, std::string> parse_host_options(std::span<char* const> arguments) {
  // These are views into the arguments, not copies. Being optional, they tell an option that is
  // absent from one given as an empty text.
  std::optional<std::string_view> data, logs, port;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view name = arguments[i];
    // Help wins over a missing --data-dir, but not over a mistake earlier on the line. After an
    // option that takes a value, "--help" is read as that value.
    if (name == "--help" || name == "-h") return ParsedCommandLine(HelpRequested{});
    std::optional<std::string_view>* target = name == "--data-dir"  ? &data
                                              : name == "--log-dir" ? &logs
                                              : name == "--port"    ? &port
                                                                    : nullptr;
    if (target == nullptr) return Unexpected(fmt::format("unknown option {}", name));
    // Checked before the index moves on, since the value is read from the next argument.
    if (i + 1 == arguments.size()) return Unexpected(fmt::format("{} needs a value", name));
    if (target->has_value()) return Unexpected(fmt::format("{} given twice", name));
    *target = std::string_view(arguments[++i]);
  }

  if (!data || data->empty()) return Unexpected(std::string("--data-dir is required"));
  HostOptions options;
  options.data_directory = absolute_directory(*data);
  if (logs) {
    if (logs->empty()) return Unexpected(std::string("--log-dir needs a value"));
    options.logs_directory = absolute_directory(*logs);
  } else {
    // The root has neither a name nor a sibling from which to form the default.
    if (!options.data_directory.has_filename())
      return Unexpected(std::string("--log-dir is required when the data directory is the file system root"));
    options.logs_directory =
        options.data_directory.parent_path() / (options.data_directory.filename().string() + "-logs");
  }
  if (port) {
    const auto number = parse_port(*port);
    if (!number) return Unexpected(fmt::format("--port must be a number from 0 to 65535, not {}", *port));
    options.port = *number;
  }
  return ParsedCommandLine(std::move(options));
}

}  // namespace tolvane::testhost
