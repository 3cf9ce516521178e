// Opening the shop database and checking a database file.
//
// An operation takes a connection with open_kept_connection (the repository's
// work, borrowing a connection kept open between operations) or
// open_connection (a connection of its own, closed when it ends), uses it on
// one thread and lets it go when it goes out of scope, on success and failure
// alike. SQLite arbitrates between connections (WAL journaling, a busy timeout
// of 5,000 ms for writers).
//
//   DatabaseResult<Connection> opened = open_kept_connection(database_path);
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

// The live shop database opens only through open_connection and
// verify_database_integrity: each takes a connection pass of the live-data
// gate (live_data_gate.h) and keeps it while its connection is open, so that a
// restore waits for them before it moves the file and they wait while it does.
// Files that are not live data (a backup snapshot, a staged restore before it
// is migrated, a file under inspection) open with open_plain_connection, which
// refuses any file the gate has guarded in this process.

// Opens `path` read-write, creating the file when missing, in SQLite's
// serialized threading mode and without URI file names, then sets the busy
// timeout (5,000 ms) and the pragmas foreign_keys, journal_mode WAL,
// synchronous NORMAL, wal_autocheckpoint 1000, temp_store MEMORY,
// recursive_triggers, a 32 MiB page cache, reads through a memory map and a
// WAL file cut back to 64 MiB once checkpointed (journal_size_limit). The
// first failing setting closes the connection again. A connection to the file
// start-up keeps the identity of (database_identity.h) keeps that record
// current, and its checkpoints run from there, at the same 1,000 pages. While a restore moves
// the database files it waits up to 60 s and then fails with
// RestoreInProgress; the connection holds its pass of the gate until it closes.
[[nodiscard]] DatabaseResult<Connection> open_connection(const std::filesystem::path& path);

// open_connection for the live database's everyday work: borrows an idle kept
// connection to the file (kept_connections.h says what one may hold) or opens
// a new one, and gives it back when the Connection is let go. Only for the
// live database: a file that is checkpointed, moved or deleted by the caller
// (a staged restore, a backup copy) takes open_connection.
[[nodiscard]] DatabaseResult<Connection> open_kept_connection(const std::filesystem::path& path);

// Opens the live database `path` for reading only, as it is: never creates
// it and sets no pragma, so a file start-up has not looked at yet is left
// untouched. Passes the live-data gate as open_connection does (waiting while
// a restore moves the files: RestoreInProgress); busy timeout 5,000 ms. A
// missing file is a SqliteError (SQLITE_CANTOPEN).
[[nodiscard]] DatabaseResult<Connection> open_read_only_connection(const std::filesystem::path& path);

// Gives `connection` the 32 MiB page cache and the memory-mapped reads that
// open_connection's connections have, for one that reads many rows (a
// read-only connection has neither). Throws SqliteError.
void read_in_bulk(Connection& connection);

// Opens `path` with the sqlite3_open_v2 `flags` and the busy timeout
// (5,000 ms), without the pragmas of open_connection, in SQLite's defensive
// mode (no writable schema, no writes to shadow tables): for files that are
// not live data. A file the live-data gate guards is refused with
// SQLITE_MISUSE before SQLite sees it. Throws SqliteError.
[[nodiscard]] Connection open_plain_connection(const std::filesystem::path& path, int flags);

// open_plain_connection for checking a copy of a shop database (a backup's
// snapshot, a staged restore): read-write, as SQLite parses a file's CHECK
// constraints only there (a read-only connection drops them, and its
// integrity check passes a row that breaks one), with "PRAGMA query_only"
// on, so that nothing is written, and read_in_bulk. Beside a file in WAL
// mode it makes a -wal and a -shm, which its close takes away again. Throws
// SqliteError.
[[nodiscard]] Connection open_constraint_checker(const std::filesystem::path& path);

// A new, empty in-memory database of its own, in defensive mode.
[[nodiscard]] Connection open_memory_database();

// The first foreign-key violation as IntegrityCheckFailed (check foreign_keys)
// with the text "{table} row {rowid} references {parent}"; no violation is
// success.
[[nodiscard]] DatabaseResult<void> check_foreign_keys(Connection& connection);

// Runs SQLite's integrity check and then check_foreign_keys on an existing
// database file (side by side on several connections, as
// inspect_database_file does), opened as open_connection opens it (through the gate, waiting
// up to 60 s while a restore moves the files: RestoreInProgress). Never
// creates a file: a missing one is IntegrityCheckFailed with "database file is
// missing: {path}".
[[nodiscard]] DatabaseResult<void> verify_database_integrity(const std::filesystem::path& path);

// The file's `user_version` pragma.
[[nodiscard]] Expected<std::int64_t, SqliteError> read_user_version(Connection& connection);

// What a read-only inspection of a database file found.
struct DatabaseInspection {
  std::int64_t schema_version = 0;
  std::int64_t application_id = 0;
};

// How much of the schema an inspection compares: the generation number only,
// or also every table, index, trigger and view (schema_reference.h), for a
// file from outside such as a staged restore.
enum class SchemaCheck { generation, every_object };

// Inspects the database file of a backup snapshot or a staged restore with
// open_constraint_checker, without changing anything, stopping at
// the first fault: an application id other than Tolvane's is
// ForeignApplicationDatabase; a schema version of 0 is MissingSchemaVersion,
// one beyond kNewestSchemaVersion SchemaTooNew, one other than
// `expected_schema` (when given) UnexpectedSchemaVersion; with
// SchemaCheck::every_object, a schema other than that generation's is
// SchemaMismatch, found before anything of the file's schema has run; then
// the first row of SQLite's integrity check and the first foreign-key
// violation are IntegrityCheckFailed. A file SQLite cannot open or read is
// Sqlite.
[[nodiscard]] DatabaseResult<DatabaseInspection> inspect_database_file(
    const std::filesystem::path& path, std::optional<std::int64_t> expected_schema,
    SchemaCheck schema_check = SchemaCheck::generation);

}  // namespace tolvane::database
