#include "runtime/startup.h"

#include <array>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "backup/backup_schedule.h"
#include "database/migrations.h"
#include "platform/directories.h"
#include "repository/messaging/twilio_api_root.h"
#include "runtime/backup_paths.h"
#include "runtime/scheduled_backups.h"
#include "service/os_secret_store.h"
#include "util/text.h"

namespace tolvane::runtime {

ShellDirectories platform_directories() {
  return {platform::application_data_directory(), platform::application_log_directory()};
}

RuntimePaths runtime_paths_for(const std::filesystem::path& data_directory,
                               const std::filesystem::path& logs_directory) {
  return {data_directory,
          data_directory / kDatabaseFileName,
          data_directory / "attachments",
          data_directory / "backups",
          data_directory / "exports",
          data_directory / "imports",
          logs_directory};
}

Expected<void, std::string> ensure_data_subdirectory(const std::filesystem::path& path, std::string_view role_word) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (!error && !std::filesystem::is_directory(path, error))
    error = std::make_error_code(std::errc::not_a_directory);
  if (error)
    return Unexpected(fmt::format("Tolvane could not create its {} directory at {}: {}", role_word, path_text(path),
                                  error.message()));
  return {};
}

Expected<void, std::string> setup_runtime_on_app_start(ManagedState& state, const ShellDirectories& directories,
                                                       TaskPool& pool) {
  if (!directories.data_directory) return Unexpected(directories.data_directory.error());
  if (!directories.logs_directory) return Unexpected(directories.logs_directory.error());
  const RuntimePaths paths = runtime_paths_for(*directories.data_directory, *directories.logs_directory);

  const std::array<std::pair<const std::filesystem::path*, std::string_view>, 6> folders = {{
      {&paths.data_directory, "business data"},
      {&paths.attachments_directory, "attachments"},
      {&paths.backup_directory, "backup"},
      {&paths.export_directory, "export"},
      {&paths.import_directory, "import"},
      {&paths.logs_directory, "logs"},
  }};
  for (const auto& [folder, role_word] : folders)
    if (auto made = ensure_data_subdirectory(*folder, role_word); !made) return made;

  auto handle = database::open_and_migrate_database(paths.database_path);
  if (!handle) return Unexpected(handle.error().technical_text());
  auto backup = prepare_backup_directory(handle->path, paths);
  if (!backup) return Unexpected(backup.error().technical_text());
  // A schedule that cannot be read asks for nothing; the hook goes on.
  const auto schedule = backup::read_backup_schedule(handle->path);
  const bool backup_due = schedule && schedule->daily && startup_backup_due(*backup);
  auto application =
      std::make_shared<const ApplicationState>(ApplicationState{std::move(*handle), std::move(*backup), paths});

  repository::read_twilio_api_origin_from_environment();
  state.manage(application, std::make_shared<SessionState>(), std::make_shared<BackupTriggers>(),
               build_service_state(std::make_shared<service::OsSecretStore>()));
  if (backup_due) spawn_startup_backup_task(application->backup, pool);
  return {};
}

}  // namespace tolvane::runtime
