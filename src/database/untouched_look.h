#pragma once
// A look at the shop database before start-up opens it for writing, which
// changes nothing there. A read-write open folds a write-ahead log into the
// file and takes the log away when it closes, and a damaged file (or a log
// left beside a file copied over from elsewhere, whose pages SQLite cannot
// tell from the file's own) would then be changed before anyone has looked:
// the file, its -wal and its -shm stay byte for byte as they were, and
// nothing is made beside them.
//
//   auto looked = look_at_database_untouched(database, data_directory / ".tolvane-database-look");
//   if (!looked) refuse(looked.error());  // the file as it is, nothing written
//   open_and_migrate_database(database);
#include <filesystem>

#include "database/database_error.h"

namespace tolvane::database {

// Reads `database` as the next open would find it, log included, and fails
// with what a read-write open would have met first: a file SQLite cannot
// read is Sqlite (SQLITE_NOTADB, SQLITE_CORRUPT); an application id other
// than Tolvane's (or none) is ForeignApplicationDatabase; a schema version
// beyond this build's is SchemaTooNew. A -wal with content beside it is
// looked at with the file in `scratch_folder` (made owner-only, hard-linked
// or copied there, and removed again), where SQLite may build its index of
// the log, and then the whole content is checked (SQLite's quick check), as
// only then might pages that do not belong be folded in: a fault is
// IntegrityCheckFailed. Without one, the file is read alone, no lock taken.
[[nodiscard]] DatabaseResult<void> look_at_database_untouched(const std::filesystem::path& database,
                                                              const std::filesystem::path& scratch_folder);

// The write-ahead log SQLite reads with `database`: its -wal, beside the file
// a link points to.
[[nodiscard]] std::filesystem::path write_ahead_log_path(const std::filesystem::path& database);

// Whether a write-ahead log with content lies beside `database`.
[[nodiscard]] bool has_write_ahead_log(const std::filesystem::path& database);

}  // namespace tolvane::database
