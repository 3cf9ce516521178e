// Opening the shop database and checking a database file.
//
// There is no connection pool: every operation opens its own connection with
// open_connection, uses it on one thread and lets it close when it goes out of
// scope, on success and failure alike. SQLite arbitrates between connections
// (WAL journaling, a busy timeout of 5,000 ms for writers).
//
//   DatabaseResult<Connection> opened = open_connection(database_path);
//   if (!opened) return Unexpected(opened.error());
//   Connection connection = std::move(*opened);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "database/database_error.h"
#include "database/sqlite.h"
#include "util/expected.h"

namespace tolvane::database {

// Opens `path` read-write, creating the file when missing, in SQLite's
// serialized threading mode and without URI file names, then sets the busy
// timeout (5,000 ms) and the pragmas foreign_keys, journal_mode WAL,
// synchronous NORMAL, wal_autocheckpoint 1000, temp_store MEMORY,
// recursive_triggers, a 32 MiB page cache and reads through a memory map. The first failing setting closes the
// connection again. While a restore moves the database files (see live_data_gate.h), it waits up to 60 s and then fails
// as a busy database; the connection holds its pass of the gate until it closes.
[[nodiscard]] DatabaseResult<Connection> open_connection(const std::filesystem::path& path);

// Opens `path` with the sqlite3_open_v2 `flags` and the busy timeout
// (5,000 ms), without the pragmas of open_connection: for files that are not
// the live database, such as a backup snapshot or a staged restore. Throws
// SqliteError.
[[nodiscard]] Connection open_plain_connection(const std::filesystem::path& path, int flags);

// The first foreign-key violation as IntegrityCheckFailed (check foreign_keys)
// with the text "{table} row {rowid} references {parent}"; no violation is
// success.
[[nodiscard]] DatabaseResult<void> check_foreign_keys(Connection& connection);

// Runs SQLite's integrity check and then check_foreign_keys on an existing
// database file. Never creates a file: a missing one is IntegrityCheckFailed
// with "database file is missing: {path}".
[[nodiscard]] DatabaseResult<void> verify_database_integrity(const std::filesystem::path& path);

// The file's `user_version` pragma.
[[nodiscard]] Expected<std::int64_t, SqliteError> read_user_version(Connection& connection);

// What a read-only inspection of a database file found.
struct DatabaseInspection {
  std::int64_t schema_version = 0;
  std::int64_t application_id = 0;
};

// Inspects the database file of a backup snapshot or a staged restore without
// changing or creating anything, stopping at the first fault: an application
// id other than Tolvane's is ForeignApplicationDatabase; a schema version of
// 0 is MissingSchemaVersion, one beyond kNewestSchemaVersion SchemaTooNew, one
// other than `expected_schema` (when given) UnexpectedSchemaVersion; then the
// first row of SQLite's integrity check and the first foreign-key violation
// are IntegrityCheckFailed. A file SQLite cannot open or read is Sqlite.
[[nodiscard]] DatabaseResult<DatabaseInspection> inspect_database_file(const std::filesystem::path& path,
                                                                       std::optional<std::int64_t> expected_schema);

}  // namespace tolvane::database
