#pragma once
// A look at the shop database before start-up opens it for writing, which
// changes nothing there. A read-write open folds a write-ahead log into the
// file and takes the log away when it closes, and a damaged file (or a log
// left beside a file copied over from elsewhere, whose pages SQLite cannot
// tell from the file's own) would then be changed before anyone has looked:
// the file, its -wal and its -shm stay byte for byte as they were, and
// nothing is made beside them. So a start refused for what the look finds,
// a broken link between records included, has changed nothing.
//
//   auto looked = look_at_database_untouched(database, data_directory / ".tolvane-database-look",
//                                            LinkCheck::every_row);
//   if (!looked) refuse(looked.error());  // the file as it is, nothing written
//   open_and_migrate_database(database, ForeignKeyPass::after_a_migration_only);
#include <filesystem>

#include "database/database_error.h"

namespace tolvane::database {

// Whether the look also reads every row that names another record
// (check_rows_side_by_side, foreign_key_pass.h): skipped for a file
// known to be as a checked start left it.
enum class LinkCheck { skipped, every_row };

// Reads `database` as the next open would find it, log included, and fails
// with what a read-write open would have met first: a file SQLite cannot
// read is Sqlite (SQLITE_NOTADB, SQLITE_CORRUPT); an application id other
// than Tolvane's (or none) is ForeignApplicationDatabase; a schema version
// beyond this build's is SchemaTooNew; with LinkCheck::every_row, a row that
// names a record that is not there is IntegrityCheckFailed (foreign_keys), as
// check_foreign_keys names it, and a row that breaks its own CHECK or NOT
// NULL constraint IntegrityCheckFailed (contents), read on a connection to a
// hard link of the file in `scratch_folder` that knows the constraints and
// never checkpoints. A -wal with content beside it is
// looked at with the file in `scratch_folder` (made owner-only, hard-linked
// or copied there, and removed again), where SQLite may build its index of
// the log. Call it only for a log known to be the file's own
// (judge_write_ahead_log, database_identity.h): its pages belong in the file,
// so reading the whole content again here would find nothing more. Without
// a log, the file is read alone, no lock taken.
[[nodiscard]] DatabaseResult<void> look_at_database_untouched(const std::filesystem::path& database,
                                                              const std::filesystem::path& scratch_folder,
                                                              LinkCheck links);

// The write-ahead log SQLite reads with `database`: its -wal, beside the file
// a link points to.
[[nodiscard]] std::filesystem::path write_ahead_log_path(const std::filesystem::path& database);

// Whether a write-ahead log with content lies beside `database`.
[[nodiscard]] bool has_write_ahead_log(const std::filesystem::path& database);

// The rollback journal SQLite looks for beside `database` (beside the file a
// link points to) as it opens it.
[[nodiscard]] std::filesystem::path rollback_journal_path(const std::filesystem::path& database);

// Whether the first open of `database` would play a rollback journal into it
// (or, were the file empty, delete the journal), as SQLite judges a journal
// hot: one whose first byte is not zero. An empty journal, or one whose header
// was zeroed when its transaction ended, is ignored by SQLite and is not hot.
// A journal that is there but cannot be read counts as hot. The shop's file
// is written through its write-ahead log, so a hot journal beside it was
// never its own: a read-write open must not see it. Reads one byte.
[[nodiscard]] bool has_hot_journal(const std::filesystem::path& database);

}  // namespace tolvane::database
