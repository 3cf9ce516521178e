// The schema migration engine: builds and upgrades the shop database through its
// numbered schema generations.
//
// Each generation is one SQL script compiled into the program. A database records
// the generations it received in its `schema_migrations` table (with each
// script's SHA-256) and in SQLite's `user_version`, and carries Tolvane's
// `application_id`. At start-up, and on a staged database during a restore:
//
//   DatabaseResult<DatabaseHandle> database = open_and_migrate_database(path);
//
// refuses files that are not Tolvane's or come from a newer release, verifies the
// recorded history against the scripts, applies the missing generations (one
// transaction each) and ends with a foreign-key check. A refusal leaves the file
// as it was, except that a new file keeps its history table and generations
// committed before a failing one stay applied.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "database/database_error.h"
#include "database/schema.h"
#include "database/sqlite.h"

namespace tolvane::database {

// One schema generation: its number, its name and its script.
struct Migration {
  std::int64_t version;
  std::string_view name;
  std::string_view sql;
};

// The opened and migrated shop database.
struct DatabaseHandle {
  std::filesystem::path path;
};

// Every generation in order, oldest first (the scripts in migrations/).
[[nodiscard]] std::span<const Migration> migration_table();

// Where the closing foreign-key check runs: on the migrating connection, or
// shared among a few connections of its own (foreign_key_pass.h), for a
// caller that does not hold the live-data gate; or, side by side, only when a
// generation was applied, for a caller that knows the file's foreign keys
// whole as it stands (runtime/clean_end_note.h).
enum class ForeignKeyPass { on_this_connection, side_by_side, after_a_migration_only };

// Opens `path` (creating its folder and the file when missing), migrates it to
// the newest generation and checks its foreign keys.
[[nodiscard]] DatabaseResult<DatabaseHandle> open_and_migrate_database(
    const std::filesystem::path& path, ForeignKeyPass foreign_keys = ForeignKeyPass::on_this_connection);

// Brings the database on `connection` to the last generation of `table`. The
// table is a parameter so that a test can hand in a partial or broken one.
[[nodiscard]] DatabaseResult<void> apply_migrations(Connection& connection,
                                                    std::span<const Migration> table = migration_table());

// Whether the `schema_migrations` table exists.
[[nodiscard]] DatabaseResult<bool> migration_history_exists(Connection& connection);

// Checks the recorded history against `table` and the file's `user_version`
// (`current`): every row must name a known generation with its exact name and
// checksum, and the rows must be exactly generations 1 to `current`.
[[nodiscard]] DatabaseResult<void> verify_migration_history(Connection& connection, std::int64_t current,
                                                            std::span<const Migration> table = migration_table());

// SHA-256 of the script's exact bytes as 64 lower-case hexadecimal characters.
[[nodiscard]] std::string migration_checksum(std::string_view sql);

// Commits the generation's transaction; when the commit fails, rolls back
// (ignoring a failure of that) and returns the commit's error.
[[nodiscard]] DatabaseResult<void> commit_migration(Connection& connection);

}  // namespace tolvane::database
