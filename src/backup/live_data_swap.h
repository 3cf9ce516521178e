#pragma once
// The last risky stage of a restore: the staged database and attachments
// folder take the place of the live ones. The live data is moved aside into a
// rollback folder, the staged data is moved into place and the installed
// database is validated; a RestoreRollback remembers every move, and when a
// later step fails exactly those moves are undone, so that the shop is left
// with the data it had. Only a validated swap is committed; then the data set
// aside is deleted (the safety backup written just before still holds it).
//
//   auto checked = checked_staged_database(staged.database);  // once its checks passed
//   auto swapped = swap_in_restored_data(paths, *checked, staged.attachments);
//   if (!swapped) ...  // the previous data is back in place, or RollbackFailed
//
// Every move is one rename inside the data directory. Before the first, a
// restore journal naming the rollback folder is written (restore_journal.h),
// which from then on speaks for the restore in place of its mark
// (restore_mark.h, removed then); the journal goes only once the swap has
// been undone or its rollback folder removed; a journal found at start-up
// means a swap was cut short, and interrupted_restore.h undoes or finishes
// it from what lies on disk. The caller holds the backup operation lock and
// keeps every other connection to the live database away meanwhile
// (database/live_data_gate.h).

#include <filesystem>
#include <optional>

#include "backup/backup_error.h"
#include "backup/digest.h"
#include "backup/file_system.h"
#include "runtime/state.h"

namespace tolvane::backup {

inline constexpr const char* kRollbackFolderPrefix = ".tolvane-restore-rollback-";

// The staged database once it has passed every check, checkpointed into a
// single file: its bytes then. The installed database is this file moved into
// place by one rename; its check proves it is still these bytes rather than
// running the staged copy's checks again.
struct CheckedStagedDatabase {
  std::filesystem::path path;
  Digest digest;
};

// The digest of the staged database at `path`, taken once it is checked and
// nothing more is written to it; a failure to read it is Io.
[[nodiscard]] BackupResult<CheckedStagedDatabase> checked_staged_database(const std::filesystem::path& path);

// The moves of one swap, for undoing them.
struct RestoreRollback {
  std::filesystem::path live_database;
  std::filesystem::path live_attachments;
  std::filesystem::path staged_database;
  std::filesystem::path staged_attachments;
  std::optional<std::filesystem::path> rollback_folder;  // until commit
  bool database_moved = false;
  bool attachments_moved = false;
  bool database_installed = false;
  bool attachments_installed = false;
  bool committed = false;
};

// Undoes the moves whose flags are set, installs first, database before
// attachments, clearing each flag once its move is undone; nothing when
// committed. The first failure is returned (always Io) and stops the pass.
[[nodiscard]] BackupResult<void> rollback_failed_restore(RestoreRollback& rollback, FileSystem& files);

// The record of a swap that a crash or a failed rollback cut short, read back
// from the disk: each move counts as done when its result is there (the
// previous database or attachments in `rollback_folder`; a restored database
// at the live path, or set aside, while the previous one is in the folder; a
// restored attachments folder at the live path when the previous one is in the
// folder or there was none, as `live_attachments_existed` tells). Handing it
// to rollback_failed_restore puts the previous data back.
[[nodiscard]] RestoreRollback rollback_left_on_disk(const runtime::BackupPaths& paths,
                                                    const std::filesystem::path& rollback_folder,
                                                    bool live_attachments_existed, FileSystem& files);

// Replaces the live database and attachments of `paths` with the staged ones
// (see the definition for every step, its error and its rollback). The
// installed database must hold the bytes of `staged_database` as checked, with
// no log or journal beside it, open and need no generation, or it is Database
// and rolled back. On
// failure the previous data is back in place and the step's error returned,
// or, when undoing failed too, RollbackFailed with both texts, and the
// rollback folder and the journal are kept with the data not yet moved back.
[[nodiscard]] BackupResult<void> swap_in_restored_data(const runtime::BackupPaths& paths,
                                                       const CheckedStagedDatabase& staged_database,
                                                       const std::filesystem::path& staged_attachments,
                                                       FileSystem& files = real_file_system());

}  // namespace tolvane::backup
