// tolvane-test-host: the real back end and the embedded page over loopback
// HTTP, for end-to-end and black-box tests. Not installed; see --help.
//
// Standard output carries exactly one line, the ready line; the log goes to
// its file only.

#include <fmt/format.h>

#include <exception>
#include <iostream>
#include <optional>
#include <span>
#include <variant>

#include "commands/router.h"
#include "runtime/logging.h"
#include "runtime/startup.h"
#include "runtime/state.h"
#include "runtime/task_pool.h"
#include "shell/bridge.h"
#include "testhost/access_token.h"
#include "testhost/canned_desktop_services.h"
#include "testhost/event_loop.h"
#include "testhost/host_options.h"
#include "testhost/shutdown.h"
#include "testhost/test_host_server.h"

namespace tolvane::testhost {
namespace {

constexpr int kUsageError = 2;

int serve(const HostOptions& options, const sigset_t& stop_signals) {
  runtime::start_log(options.logs_directory, runtime::kProductName, /*to_standard_output=*/false);
  // Held until the host ends, as the window holds it, and released last.
  std::optional<platform::InstanceLock> data_directory_lock;
  runtime::ManagedState state;
  runtime::TaskPool pool(runtime::worker_count());
  EventLoop loop;

  const runtime::ShellDirectories directories{options.data_directory, options.logs_directory};
  const auto ready = loop.call([&]() -> Expected<void, std::string> {
    auto started = runtime::start_runtime(state, directories, pool);
    if (!started) return Unexpected(started.error());
    data_directory_lock.emplace(std::move(*started));
    return {};
  });
  if (!ready) {
    runtime::log_for("tolvane_test_host")->error("setup failed: {}", ready.error());
    std::cerr << "Failed to setup app: error encountered during setup hook: " << ready.error() << std::endl;
    return 1;
  }

  commands::CommandRouter router(state, pool);
  CannedDesktopServices services;
  shell::Bridge bridge(router, services, state);
  const std::string token = make_access_token();
  TestHostServer server(loop, bridge, services, token);
  const auto port = server.listen(options.port);
  if (!port) {
    std::cerr << "tolvane-test-host: " << port.error() << std::endl;
    return 1;
  }
  runtime::log_for("tolvane_test_host")->info("serving on 127.0.0.1:{}", *port);
  std::cout << fmt::format("listening http://127.0.0.1:{}/?token={}", *port, token) << std::endl;

  wait_for_stop_signal(stop_signals);
  runtime::log_for("tolvane_test_host")->info("stop requested");
  server.stop();
  const int code = run_exit_handler(loop, state, pool);
  runtime::log_for("tolvane_test_host")->info("exiting with status {}", code);
  runtime::stop_log();
  return code;
}

}  // namespace
}  // namespace tolvane::testhost

int main(int argc, char** argv) {
  using namespace tolvane::testhost;
  // Before any thread starts, so that every thread inherits the mask.
  const sigset_t stop_signals = block_stop_signals();

  const auto parsed = parse_host_options(std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (!parsed) {
    std::cerr << "tolvane-test-host: " << parsed.error() << "\n\n" << host_usage();
    return kUsageError;
  }
  if (std::holds_alternative<HelpRequested>(*parsed)) {
    std::cout << host_usage();
    return 0;
  }
  try {
    return serve(std::get<HostOptions>(*parsed), stop_signals);
  } catch (const std::exception& error) {
    std::cerr << "tolvane-test-host: " << error.what() << std::endl;
    return 1;
  }
}
