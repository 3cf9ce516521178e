#include "app/application.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/app_context.h"
#include "app/gtk_shell.h"
#include "app/large_stack_thread.h"
#include "commands/router.h"
#include "runtime/exit.h"
#include "runtime/logging.h"
#include "runtime/startup.h"
#include "runtime/state.h"
#include "runtime/stored_appearance.h"
#include "runtime/task_pool.h"
#include "shell/bridge.h"

namespace tolvane::app {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// The context is built on a thread with a generous stack of its own, as it
// was sized for a large configuration; nothing but its result comes back.
std::optional<ApplicationContext> create_context_on_own_thread(std::span<const char* const> arguments) {
  std::optional<Expected<ApplicationContext, std::string>> created;
  if (!run_on_thread_with_stack(kContextStackBytes, [&] { created.emplace(create_application_context(arguments)); })) {
    fmt::print(stderr, "unable to create thread with 8MiB stack\n");
    return std::nullopt;
  }
  if (!*created) {
    fmt::print(stderr, "the application context failed during creation: {}\n", created->error());
    return std::nullopt;
  }
  return std::move(**created);
}

}  // namespace

int run_application(std::span<const char* const> arguments) {
  const runtime::ShellDirectories directories = runtime::platform_directories();
  if (directories.logs_directory) runtime::start_log(*directories.logs_directory, runtime::kProductName);

  const std::optional<ApplicationContext> context = create_context_on_own_thread(arguments);
  if (!context) return kContextFailureStatus;

  auto built = GtkShell::build(*context);
  if (!built) {
    fmt::print(stderr, "Tolvane could not start. Technical details: {}\n", built.error());
    return EXIT_FAILURE;
  }
  DesktopShell& shell = **built;

  // Taken only once the shell knows this process is the one to run (a second
  // start hands over to the first before it gets here), and released last.
  std::optional<platform::InstanceLock> data_directory_lock;
  runtime::ManagedState state;
  runtime::TaskPool pool(runtime::worker_count());
  const commands::CommandRouter router(state, pool);
  tolvane::shell::Bridge bridge(router, shell.services(), state);

  const int status = shell.run({
      .setup = [&]() -> Expected<void, std::string> {
        auto started = runtime::start_runtime(state, directories, pool);
        if (!started) return Unexpected(started.error());
        data_directory_lock.emplace(std::move(*started));
        return {};
      },
      // Asked before start-up has opened the shop, so from the folders alone.
      .appearance_mode =
          [&] {
            if (!directories.data_directory) return runtime::AppearanceMode::system;
            const std::filesystem::path& data = *directories.data_directory;
            return runtime::starting_appearance(data, data / runtime::kDatabaseFileName);
          },
      .backups_folder = [&]() -> std::optional<std::filesystem::path> {
        if (!directories.data_directory || !directories.logs_directory) return std::nullopt;
        return runtime::runtime_paths_for(*directories.data_directory, *directories.logs_directory).backup_directory;
      },
      .invoke = [&](std::string_view command, const Json& args,
                    commands::ReplyFn reply) { bridge.invoke(command, args, std::move(reply)); },
      .exit_requested =
          [&](const runtime::ExitRequest& request) {
            return runtime::handle_exit_requested(state, request, pool,
                                                  [&shell](int code) { shell.end_held_exit(code); });
          },
      .exit_backup_progress = [&] { return runtime::exit_backup_progress(state); },
      .reopened = [&] { runtime::reopen_after_exit_backup(state); },
  });
  // Tasks still running finish before the state they use goes away.
  pool.join();
  if (data_directory_lock) runtime::end_runtime(state);
  runtime::stop_log();
  return status;
}

}  // namespace tolvane::app
