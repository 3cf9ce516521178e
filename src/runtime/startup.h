#pragma once
// Start-up: lay out the data directory, open and upgrade the shop database,
// and register the managed state. Runs once, on the shell's event-loop thread,
// before any command is served.
//
//   ManagedState state;
//   auto ready = setup_runtime_on_app_start(state, platform_directories(), pool);
//   if (!ready) fail_start_up(ready.error());
//
// Directories created stay when a later step fails; schema generations that
// were committed stay applied.

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/state.h"
#include "runtime/task_pool.h"
#include "util/expected.h"

namespace tolvane::runtime {

inline constexpr std::string_view kProductName = "Tolvane";
inline constexpr std::string_view kDatabaseFileName = "tolvane.sqlite3";

// The two folders the shell resolves for the application, or why it could not.
struct ShellDirectories {
  Expected<std::filesystem::path, std::string> data_directory;
  Expected<std::filesystem::path, std::string> logs_directory;
};

// The platform's folders for this application.
ShellDirectories platform_directories();

// The folders of an installation whose data and logs live where given.
RuntimePaths runtime_paths_for(const std::filesystem::path& data_directory,
                               const std::filesystem::path& logs_directory);

// Creates `path` with its missing parents; an existing directory is success.
// Fails with "Tolvane could not create its {role} directory at {path}: {error}".
[[nodiscard]] Expected<void, std::string> ensure_data_subdirectory(const std::filesystem::path& path,
                                                                   std::string_view role_word);

// The whole start-up; the error is the text the shell reports. When the
// shop's schedule asks for daily backups and one is due, the start-up backup
// is started on `pool` in the background.
[[nodiscard]] Expected<void, std::string> setup_runtime_on_app_start(ManagedState& state,
                                                                     const ShellDirectories& directories,
                                                                     TaskPool& pool);

}  // namespace tolvane::runtime
