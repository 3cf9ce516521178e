#include "backup/live_data_swap.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <array>
#include <stdexcept>
#include <string_view>

#include "backup/backup_activity.h"
#include "backup/restore_journal.h"
#include "backup/restore_mark.h"
#include "backup/settings_snapshot.h"
#include "backup/temporary_path.h"
#include "database/connection.h"
#include "database/migrations.h"
#include "util/text.h"

namespace tolvane::backup {
namespace {

constexpr std::array<std::string_view, 2> kSidecarSuffixes = {"-wal", "-shm"};

// Names in the rollback folder.
constexpr std::string_view kPreviousDatabaseName = "tolvane.sqlite3";
constexpr std::string_view kPreviousAttachmentsName = "attachments";
constexpr std::string_view kFailedDatabaseName = "failed-new-database.sqlite3";
constexpr std::string_view kFailedAttachmentsName = "failed-new-attachments";

std::filesystem::path sidecar_path(const std::filesystem::path& database, std::string_view suffix) {
  std::filesystem::path sidecar = database;
  sidecar += std::string(suffix);
  return sidecar;
}

std::filesystem::path rollback_entry_path(const RestoreRollback& rollback, std::string_view name) {
  if (!rollback.rollback_folder) throw std::logic_error("rollback directory exists until commit");
  return *rollback.rollback_folder / std::string(name);
}

// The name a sidecar of the previous database has in the rollback folder.
std::string_view set_aside_name(std::string_view suffix) { return suffix.substr(1); }

// A move of the swap or of its undoing; its failure is Io with `context`.
BackupResult<void> move(FileSystem& files, const std::filesystem::path& from, const std::filesystem::path& to,
                        const char* context, const std::filesystem::path& reported) {
  if (const std::error_code error = files.rename(from, to)) return io_failure(context, reported, error);
  return {};
}

// The record's life: when it ends uncommitted, the moves still recorded are
// undone once more, and the rollback folder goes unless that failed too. The
// journal goes with the folder; while either stays, the next start finishes
// the job.
class RollbackRecord {
 public:
  RollbackRecord(RestoreRollback record, std::filesystem::path data_directory, FileSystem& files)
      : record_(std::move(record)), data_directory_(std::move(data_directory)), files_(files) {}
  RollbackRecord(const RollbackRecord&) = delete;
  RollbackRecord& operator=(const RollbackRecord&) = delete;
  ~RollbackRecord() {
    if (!record_.committed && record_.rollback_folder && !rollback_failed_restore(record_, files_)) return;
    if (record_.rollback_folder && files_.remove_all(*record_.rollback_folder)) return;
    (void)remove_restore_journal(data_directory_, files_);
  }
  RestoreRollback& operator*() { return record_; }
  RestoreRollback* operator->() { return &record_; }

 private:
  RestoreRollback record_;
  std::filesystem::path data_directory_;
  FileSystem& files_;
};

// The step's error once the moves are undone, or RollbackFailed when undoing
// failed too, its text led by `failure_text` (what failed and why).
Unexpected<BackupError> fail_after_rolling_back(RestoreRollback& record, FileSystem& files, BackupError failure,
                                                const std::string& failure_text) {
  auto rolled_back = rollback_failed_restore(record, files);
  if (rolled_back) return Unexpected(std::move(failure));
  return backup_failure(BackupErrorKind::RollbackFailed,
                        fmt::format("{}; rollback error: {}", failure_text, rolled_back.error().technical_text()));
}

// The step's own error, rolled back.
Unexpected<BackupError> fail_step_after_rolling_back(RestoreRollback& record, FileSystem& files, BackupError failure) {
  const std::string text = "original error: " + failure.technical_text();
  return fail_after_rolling_back(record, files, std::move(failure), text);
}

// The installed database is the checked staged file, byte for byte, with no
// log or journal beside it that SQLite would play into it; then it opens. The
// staged copy's checks stand for it, since its bytes are theirs; they were
// taken after its last generation, so opening it applies none (and checks its
// keys only after one).
BackupResult<void> validate_installed_database(const std::filesystem::path& database,
                                               const CheckedStagedDatabase& checked, FileSystem& files) {
  auto digest = sha256_of_file(database, kNoLimit, path_text(database), "reading installed database");
  if (!digest) return Unexpected(std::move(digest).error());
  if (digest->size != checked.digest.size || digest->sha256 != checked.digest.sha256)
    return backup_failure(BackupErrorKind::Database, "installed database differs from the checked restored copy");
  for (const std::string_view suffix : {"-wal", "-journal"})
    if (files.exists(sidecar_path(database, suffix)))
      return backup_failure(BackupErrorKind::Database,
                            fmt::format("installed database has a {} file beside it", suffix.substr(1)));
  auto opened = database::open_and_migrate_database(database, database::ForeignKeyPass::after_a_migration_only);
  if (!opened) return backup_failure(BackupErrorKind::Database, opened.error().technical_text());
  return {};
}

// Through the gate like every connection to the live database; the restore
// holding the gate passes it at once.
BackupResult<void> checkpoint_live_database(const std::filesystem::path& database) {
  auto connection = database::open_connection(database);
  if (!connection) return backup_failure(BackupErrorKind::Database, connection.error().technical_text());
  try {
    connection->exec("PRAGMA wal_checkpoint(TRUNCATE);");
    return {};
  } catch (const database::SqliteError& error) {
    return Unexpected(sqlite_backup_error(error));
  }
}

// The moves of steps 5 to 9, each recorded as soon as it has happened.
BackupResult<void> move_data(RestoreRollback& record, FileSystem& files) {
  if (auto moved = move(files, record.live_database, rollback_entry_path(record, kPreviousDatabaseName),
                        "moving live database into rollback staging", record.live_database);
      !moved)
    return moved;
  record.database_moved = true;
  for (const std::string_view suffix : kSidecarSuffixes) {
    const std::filesystem::path sidecar = sidecar_path(record.live_database, suffix);
    if (!files.exists(sidecar)) continue;
    if (auto moved = move(files, sidecar, rollback_entry_path(record, set_aside_name(suffix)), "staging SQLite sidecar",
                          sidecar);
        !moved)
      return moved;
  }
  if (files.exists(record.live_attachments)) {
    if (auto moved = move(files, record.live_attachments, rollback_entry_path(record, kPreviousAttachmentsName),
                          "moving live attachments into rollback staging", record.live_attachments);
        !moved)
      return moved;
    record.attachments_moved = true;
  }
  if (auto moved = move(files, record.staged_database, record.live_database, "installing restored database",
                        record.live_database);
      !moved)
    return moved;
  record.database_installed = true;
  if (auto moved = move(files, record.staged_attachments, record.live_attachments, "installing restored attachments",
                        record.live_attachments);
      !moved)
    return moved;
  record.attachments_installed = true;
  return {};
}

}  // namespace

BackupResult<CheckedStagedDatabase> checked_staged_database(const std::filesystem::path& path) {
  auto digest = sha256_of_file(path, kNoLimit, path_text(path), "reading restored database");
  if (!digest) return Unexpected(std::move(digest).error());
  return CheckedStagedDatabase{path, std::move(*digest)};
}

BackupResult<void> rollback_failed_restore(RestoreRollback& rollback, FileSystem& files) {
  if (rollback.committed) return {};
  const bool restored_database_was_installed = rollback.database_installed;
  if (rollback.attachments_installed) {
    if (files.exists(rollback.live_attachments)) {
      if (auto moved = move(files, rollback.live_attachments, rollback_entry_path(rollback, kFailedAttachmentsName),
                            "removing failed restored attachments", rollback.live_attachments);
          !moved)
        return moved;
    }
    rollback.attachments_installed = false;
  }
  if (rollback.database_installed) {
    if (files.exists(rollback.live_database)) {
      if (auto moved = move(files, rollback.live_database, rollback_entry_path(rollback, kFailedDatabaseName),
                            "removing failed restored database", rollback.live_database);
          !moved)
        return moved;
    }
    rollback.database_installed = false;
  }
  if (restored_database_was_installed) {
    for (const std::string_view suffix : kSidecarSuffixes) {
      const std::filesystem::path sidecar = sidecar_path(rollback.live_database, suffix);
      if (!files.exists(sidecar)) continue;
      if (const std::error_code error = files.remove_file(sidecar))
        return io_failure("removing failed SQLite sidecar", sidecar, error);
    }
  }
  if (rollback.database_moved) {
    if (auto moved = move(files, rollback_entry_path(rollback, kPreviousDatabaseName), rollback.live_database,
                          "restoring original database after failure", rollback.live_database);
        !moved)
      return moved;
    rollback.database_moved = false;
  }
  for (const std::string_view suffix : kSidecarSuffixes) {
    const std::filesystem::path set_aside = rollback_entry_path(rollback, set_aside_name(suffix));
    if (!files.exists(set_aside)) continue;
    if (auto moved = move(files, set_aside, sidecar_path(rollback.live_database, suffix),
                          "restoring original SQLite sidecar", set_aside);
        !moved)
      return moved;
  }
  if (rollback.attachments_moved) {
    if (auto moved = move(files, rollback_entry_path(rollback, kPreviousAttachmentsName), rollback.live_attachments,
                          "restoring original attachments after failure", rollback.live_attachments);
        !moved)
      return moved;
    rollback.attachments_moved = false;
  }
  return {};
}

RestoreRollback rollback_left_on_disk(const runtime::BackupPaths& paths, const std::filesystem::path& rollback_folder,
                                      bool live_attachments_existed, FileSystem& files) {
  RestoreRollback record{paths.database_path, paths.attachments_directory, {}, {}, rollback_folder};
  record.database_moved = files.exists(rollback_folder / std::string(kPreviousDatabaseName));
  record.attachments_moved = files.exists(rollback_folder / std::string(kPreviousAttachmentsName));
  // A restored database is only ever installed after the previous one was set
  // aside; until that one is back, whatever stands at the live path, and the
  // sidecars beside it, belong to the restored one.
  record.database_installed =
      record.database_moved &&
      (files.exists(paths.database_path) || files.exists(rollback_folder / std::string(kFailedDatabaseName)));
  record.attachments_installed =
      files.exists(paths.attachments_directory) && (record.attachments_moved || !live_attachments_existed);
  return record;
}

BackupResult<void> swap_in_restored_data(const runtime::BackupPaths& paths,
                                         const CheckedStagedDatabase& staged_database,
                                         const std::filesystem::path& staged_attachments, FileSystem& files) {
  if (!files.is_regular_file(paths.database_path))
    return backup_failure(BackupErrorKind::InvalidArchive,
                          "live database is missing: " + path_text(paths.database_path));
  if (auto checkpointed = checkpoint_live_database(paths.database_path); !checkpointed) return checkpointed;

  RestoreJournal journal{SwapState::swapping, kRollbackFolderPrefix + random_suffix(),
                         files.exists(paths.attachments_directory)};
  if (auto written = write_restore_journal(paths.data_directory, journal, files); !written) return written;
  // From here the journal tells the next start of this restore, whatever becomes of it.
  if (auto removed = remove_restore_mark(paths.data_directory, files); !removed) {
    (void)remove_restore_journal(paths.data_directory, files);
    return removed;
  }
  const std::filesystem::path folder = paths.data_directory / journal.rollback_folder;
  if (const std::error_code error = files.create_directory(folder)) {
    (void)remove_restore_journal(paths.data_directory, files);
    return io_failure("creating restore rollback directory", paths.data_directory, error);
  }
  RollbackRecord record(RestoreRollback{paths.database_path, paths.attachments_directory, staged_database.path,
                                        staged_attachments, folder},
                        paths.data_directory, files);

  if (auto moved = move_data(*record, files); !moved)
    return fail_step_after_rolling_back(*record, files, std::move(moved).error());
  report_restore_step(paths.data_directory, RestoreStep::checking_installed_copy);
  if (auto valid = validate_installed_database(paths.database_path, staged_database, files); !valid) {
    const std::string text = valid.error().technical_text();
    return fail_after_rolling_back(*record, files, std::move(valid).error(),
                                   "installed database validation failed: " + text);
  }
  // From here on, the next start finishes this swap rather than undoing it.
  journal.state = SwapState::committed;
  if (auto written = write_restore_journal(paths.data_directory, journal, files); !written)
    return fail_step_after_rolling_back(*record, files, std::move(written).error());
  record->committed = true;
  return {};
}

}  // namespace tolvane::backup
