#include "runtime/startup.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <chrono>
#include <system_error>
#include <utility>

#include "backup/backup_leftovers.h"
#include "backup/backup_schedule.h"
#include "backup/file_system.h"
#include "backup/interrupted_restore.h"
#include "database/database_identity.h"
#include "database/live_data_gate.h"
#include "database/migrations.h"
#include "platform/directories.h"
#include "repository/imports/unstarted_import.h"
#include "repository/messaging/twilio_api_root.h"
#include "runtime/backup_paths.h"
#include "runtime/clean_end_note.h"
#include "runtime/database_presence.h"
#include "runtime/logging.h"
#include "runtime/scheduled_backups.h"
#include "runtime/support_session.h"
#include "service/os_secret_store.h"
#include "util/private_files.h"
#include "util/rfc3339.h"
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

namespace {

std::atomic<backup::InterruptedRestore> restore_at_start{backup::InterruptedRestore::none};

// Undoes or finishes a restore that a crash or a failed rollback cut short.
Expected<backup::InterruptedRestore, std::string> finish_interrupted_restore(const RuntimePaths& paths) {
  const BackupPaths backup_paths{paths.database_path, paths.data_directory, paths.database_path,
                                 paths.attachments_directory, paths.backup_directory};
  auto finished = backup::finish_interrupted_restore(backup_paths);
  if (!finished)
    return Unexpected(fmt::format(
        "Tolvane could not finish a restore that was cut short, so it did not open the shop: {}. The shop's backups "
        "are in {}.",
        finished.error().technical_text(), path_text(paths.backup_directory)));
  const auto log = log_for("tolvane_lib::runtime");
  if (*finished == backup::InterruptedRestore::rolled_back)
    log->warn("a restore was cut short; the shop data from before it is back in place");
  else if (*finished == backup::InterruptedRestore::stopped_before_swap)
    log->warn("a restore was cut short before it replaced anything; the shop data is as it was before it");
  else if (*finished == backup::InterruptedRestore::completed)
    log->info("a restore was cut short after it had replaced the shop data; its clean-up is finished");
  return *finished;
}

// What backups of earlier runs left when their process died. A leftover that
// stays costs only room, so a failed sweep is logged and start-up goes on.
void remove_backup_leftovers(const BackupPaths& paths, std::filesystem::file_time_type started) {
  const auto log = log_for("tolvane_lib::runtime");
  auto swept = backup::sweep_backup_leftovers(paths, started);
  if (!swept)
    log->warn("could not remove what an interrupted backup left: {}", swept.error().technical_text());
  else if (*swept > 0)
    log->info("removed {} leftover(s) of a backup that was cut short", *swept);
}

// Takes what a shop kept before its files were made owner-only away from the
// other users of the computer. A file that cannot be changed keeps its mode
// and is reported in the log; the shop still opens.
void keep_shop_files_to_owner(const RuntimePaths& paths) {
  for (const std::filesystem::path* folder : {&paths.data_directory, &paths.logs_directory}) {
    const OwnerOnlyPass pass = keep_to_owner(*folder);
    if (pass.failures > 0)
      log_for("tolvane_lib::runtime")
          ->warn("{} file(s) in {} stay readable by other users; the first, {}: {}", pass.failures, path_text(*folder),
                 path_text(pass.first_failed), pass.first_error.message());
  }
}

// An import whose window closed between its backup and its run is told to the
// page when it asks for the last import; the log keeps it too.
void log_unstarted_import(const std::filesystem::path& database_file) {
  const auto left = repository::unstarted_import(database_file);
  if (!left) return;
  const auto backup_id = left->backup_history_id ? fmt::format(" (backup {})", *left->backup_history_id) : "";
  log_for("tolvane_lib::runtime")
      ->warn(
          "the import of {} was not run: Tolvane closed after its pre-import backup{} at {}; the shop is as that "
          "backup left it",
          left->source_filename, backup_id, *format_rfc3339_ms(left->backup_created_at_unix_ms));
}

// From here on the record beside the data follows the file this process
// writes to. A record that cannot be written stops the start before anything
// else is: every later change waits for a record of it, and a shop that
// cannot save is better not opened. Nothing has been written then.
Expected<void, std::string> keep_identity_of_database(const RuntimePaths& paths) {
  const auto write = [](const std::filesystem::path& file, std::string_view bytes) {
    return backup::real_file_system().write_file_durably(file, bytes);
  };
  const std::filesystem::path record = database_identity_path(paths);
  if (const std::error_code error = database::keep_database_identity(paths.database_path, record, write))
    return Unexpected(fmt::format(
        "Tolvane will not start: it could not write the file {} beside the shop database ({}), so nothing saved in "
        "the shop could be kept safe. If the disk is full, free some space on it and start Tolvane again. "
        "Everything has been left as it is; the shop's backups are in {}.",
        path_text(record), error.message(), path_text(paths.backup_directory)));
  return {};
}

// A shop that cannot be found or read stops start-up; the log keeps the
// sentence for whoever looks into it later.
Unexpected<std::string> logged_refusal(std::string sentence) {
  log_for("tolvane_lib::runtime")->error("{}", sentence);
  return Unexpected(std::move(sentence));
}

}  // namespace

Expected<void, std::string> ensure_data_subdirectory(const std::filesystem::path& path, std::string_view role_word) {
  if (const std::error_code error = create_private_directories(path))
    return Unexpected(fmt::format("Tolvane could not create its {} directory at {}: {}", role_word, path_text(path),
                                  error.message()));
  return {};
}

Expected<platform::InstanceLock, std::string> claim_data_directory(const ShellDirectories& directories) {
  if (!directories.data_directory) return Unexpected(directories.data_directory.error());
  const std::filesystem::path& data = *directories.data_directory;
  if (auto made = ensure_data_subdirectory(data, "business data"); !made) return Unexpected(made.error());
  auto lock = platform::InstanceLock::acquire(data / kInstanceLockFileName);
  if (lock) return std::move(*lock);
  if (lock.error().held_elsewhere) return Unexpected(std::string(kAlreadyOpenSentence));
  return Unexpected(fmt::format("Tolvane could not lock its data directory at {}: {}", path_text(data),
                                lock.error().error.message()));
}

Expected<void, std::string> setup_runtime_on_app_start(ManagedState& state, const ShellDirectories& directories,
                                                       TaskPool& pool) {
  // Nothing this process stages for a backup is older than this.
  const auto started = std::filesystem::file_time_type::clock::now();
  if (!directories.data_directory) return Unexpected(directories.data_directory.error());
  if (!directories.logs_directory) return Unexpected(directories.logs_directory.error());
  const RuntimePaths paths = runtime_paths_for(*directories.data_directory, *directories.logs_directory);

  // The attachments folder is made only after an interrupted restore has had
  // the chance to put the shop's own back.
  if (auto made = ensure_data_subdirectory(paths.data_directory, "business data"); !made) return made;
  const auto restore = finish_interrupted_restore(paths);
  if (!restore) return Unexpected(restore.error());
  restore_at_start = *restore;
  const std::array<std::pair<const std::filesystem::path*, std::string_view>, 5> folders = {{
      {&paths.attachments_directory, "attachments"},
      {&paths.backup_directory, "backup"},
      {&paths.export_directory, "export"},
      {&paths.import_directory, "import"},
      {&paths.logs_directory, "logs"},
  }};
  for (const auto& [folder, role_word] : folders)
    if (auto made = ensure_data_subdirectory(*folder, role_word); !made) return made;
  // Before anything looks at the file, which can change its times.
  const bool whole_at_clean_end = left_as_at_clean_end(paths);
  // After an unclean end: before this start records the file anew.
  const bool whole_as_last_settled =
      !whole_at_clean_end && database::left_as_last_settled(paths.database_path, database_identity_path(paths));
  const bool links_whole = whole_at_clean_end || whole_as_last_settled;
  // Before anything is written, a mode, the record or the note included: a
  // refused start changes nothing.
  const auto looked =
      refuse_lost_database(paths, links_whole ? database::LinkCheck::skipped : database::LinkCheck::every_row);
  if (!looked) return logged_refusal(looked.error());
  if (auto kept = keep_identity_of_database(paths); !kept) return logged_refusal(kept.error());
  forget_clean_end(paths);
  keep_shop_files_to_owner(paths);
  // Nothing else holds the live-data gate yet, so a foreign-key check the
  // look could not run may share its tables among connections of its own.
  const bool links_read = links_whole || *looked == database::LinkCheck::every_row;
  auto handle = database::open_and_migrate_database(
      paths.database_path,
      links_read ? database::ForeignKeyPass::after_a_migration_only : database::ForeignKeyPass::side_by_side);
  if (!handle) return logged_refusal(database_open_failure(paths, handle.error()));
  if (const std::error_code error = database::settle_database_identity())
    log_for("tolvane_lib::runtime")->warn("could not record the shop database as it is now: {}", error.message());
  if (whole_at_clean_end)
    log_for("tolvane_lib::runtime")
        ->info("the shop database is as Tolvane left it at its last clean end; its foreign keys were not read again");
  if (whole_as_last_settled)
    log_for("tolvane_lib::runtime")
        ->info(
            "the shop database and its log are as Tolvane last recorded them before it ended uncleanly; its "
            "foreign keys were not read again");
  if (auto marked = remember_database(paths); !marked) return marked;
  log_unstarted_import(paths.database_path);
  auto backup = prepare_backup_directory(handle->path, paths);
  if (!backup) return Unexpected(backup.error().technical_text());
  remove_backup_leftovers(*backup, started);
  // A schedule that cannot be read asks for nothing; the hook goes on.
  const auto schedule = backup::read_backup_schedule(handle->path);
  const bool backup_due = schedule && schedule->daily && startup_backup_due(*backup);
  auto application =
      std::make_shared<const ApplicationState>(ApplicationState{std::move(*handle), std::move(*backup), paths});

  repository::read_twilio_api_origin_from_environment();
  auto service = build_service_state(std::make_shared<service::OsSecretStore>());
  // A support code left in force by a process that never reached its exit
  // path stops working before anyone can use the program again.
  end_support_session_left_open(*application, *service);
  state.manage(application, std::make_shared<SessionState>(), std::make_shared<BackupTriggers>(), std::move(service));
  log_for("tolvane_lib::runtime")->info("start-up finished: the shop is open");
  if (backup_due) spawn_startup_backup_task(application->backup, pool);
  return {};
}

void end_runtime(const ManagedState& state) {
  const auto application = state.application();
  if (!application) return;
  const auto closed =
      database::LiveDataGate::instance().hold_connections(application->paths.database_path, std::chrono::seconds(5));
  if (!closed) {
    log_for("tolvane_lib::runtime")->warn("a connection to the shop database was still in use at the end");
    return;
  }
  note_clean_end(application->paths);
}

backup::InterruptedRestore restore_cut_short_at_start() { return restore_at_start; }

Expected<platform::InstanceLock, std::string> start_runtime(ManagedState& state, const ShellDirectories& directories,
                                                            TaskPool& pool) {
  auto lock = claim_data_directory(directories);
  if (!lock) return lock;
  if (auto ready = setup_runtime_on_app_start(state, directories, pool); !ready) return Unexpected(ready.error());
  return lock;
}

}  // namespace tolvane::runtime
