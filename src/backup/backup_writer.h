#pragma once
// The one routine that makes a backup: a consistent copy of the live shop
// database (SQLite's online backup), its settings snapshot and every file of
// the attachments folder, written into a staged ZIP archive, proven by
// reading every entry back, then published under a unique name in the
// backups folder (never replacing a file) and recorded in the history.
//
//   auto created = run_backup_under_lock(paths, BackupKind::manual);
//   if (!created) log(created.error().technical_text());
//   created->path;        // backups/Tolvane-1718000000000-3fa2c91d.tolvane-backup
//   created->history_id;  // the completed backup_history row
//
// The live database and attachments are only read. An attachment whose file
// is gone does not stop the backup: the archive holds everything else, and
// its manifest, its history row and the answer name what it lacks. Whatever
// fails, no file stays under an archive name unless it is complete, verified
// and listed in the history (an archive whose row cannot be written is
// removed again), the staging folder and the staged archive are removed, and
// one failed history row records the error when the history can be written. Blocking: run it on a worker, never on the
// event loop.

#include <cstdint>
#include <filesystem>

#include "backup/backup_created.h"
#include "backup/backup_error.h"
#include "backup/manifest.h"
#include "backup/payload_writer.h"
#include "database/sqlite.h"
#include "platform/instance_lock.h"
#include "runtime/state.h"

namespace tolvane::backup {

// Takes the backup operation lock in the data directory, writes one archive
// of `kind` and releases the lock. A held lock is OperationInProgress and
// writes nothing, no history row either, unless `wait` asks to wait for the
// backup or restore that holds it. After a completed automatic backup
// the automatic archives beyond the retention setting are removed; a failure
// there is logged and does not fail the backup.
[[nodiscard]] BackupResult<BackupCreated> run_backup_under_lock(const runtime::BackupPaths& paths, BackupKind kind,
                                                                platform::LockWait wait = platform::LockWait::never);

// Writes one archive of `kind`; the caller holds the backup operation lock.
// `compression_threads` deflate the payload.
[[nodiscard]] BackupResult<BackupCreated> write_backup_archive(
    const runtime::BackupPaths& paths, BackupKind kind, unsigned compression_threads = default_compression_threads());

// Copies the main database of `source` (a WAL database) into `destination`
// with SQLite's online backup, every page in one step that reads one snapshot
// of the source, so the copy ends however often other connections commit
// meanwhile, and they never wait for it. A source too busy to give a snapshot
// is tried again every 10 ms for about 30 s. Throws SqliteError; on failure
// `destination` may hold part of the copy.
void copy_database_snapshot(database::Connection& source, database::Connection& destination);

// The first free name "Tolvane-{created}-{first 8 of archive id}.tolvane-backup",
// then with "-1" to "-9999" before the extension; InvalidArchive "could not
// choose a unique backup filename" when all are taken.
[[nodiscard]] BackupResult<std::filesystem::path> choose_unique_backup_filename(
    const std::filesystem::path& backups_directory, const BackupManifest& manifest);

}  // namespace tolvane::backup
