#pragma once
// Restoring the shop from a backup archive the user picked, so that the shop
// is never left with half-restored data: the archive is verified, its content
// unpacked and examined in a private staging folder, a safety backup of the
// current data is written, the live data is swapped with a rollback that
// undoes every step, and only then is the restore recorded; the restored
// history then lists every archive of the backups folder it lacked.
//
//   auto outcome = restore_backup_archive(paths, "/home/me/Tolvane-....tolvane-backup");
//   if (!outcome) ...                     // the live data is as it was (or RollbackFailed)
//   outcome->safety_backup.path;          // the pre_restore archive of the replaced data
//
// The job holds the backup operation lock from its first step to its last,
// and leaves its mark (restore_mark.h) until it ends or its swap begins.
// From the safety backup until the swap has committed or rolled back it also
// holds the writes of the live data gate, and during the swap its
// connections, so that no change is made after the safety backup and lost,
// and no connection works on files being moved. Blocking: run it on a worker.
//
// An archive path that is the shop's own database file or its log (a link to
// it, or another name of it) is ShopDatabaseFile before anything is opened,
// locked or written.

#include <filesystem>
#include <string>
#include <string_view>

#include "backup/backup_created.h"
#include "backup/backup_error.h"
#include "backup/file_system.h"
#include "backup/manifest.h"
#include "database/database_error.h"
#include "runtime/state.h"

namespace tolvane::backup {

struct RestoreOutcome {
  std::filesystem::path restored_from;
  BackupManifest restored_manifest;
  BackupCreated safety_backup;    // its history_id is its row in the restored database, when written
  bool history_recorded = false;  // the safety backup's row and the audit row were both written
  // The sentences naming the attachments restored without their files, which
  // were already missing when the archive was made, and those restored as the
  // archive holds them, changed since they were stored; empty when none were.
  std::string attachments_note;
};

[[nodiscard]] BackupResult<RestoreOutcome> restore_backup_archive(const runtime::BackupPaths& paths,
                                                                  const std::filesystem::path& archive_path,
                                                                  FileSystem& files = real_file_system());

// Inserts the `backup.restored` audit row into the database at `database_file`
// in a transaction of its own.
[[nodiscard]] database::DatabaseResult<void> record_restore_audit(const std::filesystem::path& database_file,
                                                                  std::string_view archive_id,
                                                                  std::string_view metadata_json);

}  // namespace tolvane::backup
