#pragma once
// The test host's command line:
//
//   tolvane-test-host --data-dir DIR [--log-dir DIR] [--port N]
//
// Without --log-dir the log goes to a sibling of the data directory named
// `<data directory name>-logs`, so that it never lands inside the data the
// tests inspect. Without --port (or with 0) the system picks a free port.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>

#include "util/expected.h"

namespace tolvane::testhost {

struct HostOptions {
  std::filesystem::path data_directory;  // absolute
  std::filesystem::path logs_directory;  // absolute
  std::uint16_t port = 0;                // 0: any free port
};

// Asked for --help.
struct HelpRequested {};

using ParsedCommandLine = std::variant<HostOptions, HelpRequested>;

// The options, or why the command line cannot be used.
[[nodiscard]] Expected<ParsedCommandLine, std::string> parse_host_options(std::span<char* const> arguments);

// The --help text.
std::string host_usage();

}  // namespace tolvane::testhost
