#pragma once
// The backup's look at the database file of a snapshot it has just copied or
// of an archive it is about to restore: the database layer's inspection, with
// what it finds told in the backup's own words. Both go through this one
// rule, so a backup is published only when its restore would accept it.
//
//   auto inspected = inspect_backup_database(staged.database, manifest.schema_version);
//   if (!inspected) return Unexpected(std::move(inspected).error());  // e.g. InvalidArchive
//   manifest.schema_version = inspected->schema_version;

#include <cstdint>
#include <filesystem>
#include <optional>

#include "backup/backup_error.h"
#include "database/connection.h"

namespace tolvane::backup {

// database::inspect_database_file with its failures as backup errors: a file
// SQLite cannot open or read is Sqlite, a schema newer than this build's is
// UnsupportedSchemaVersion, and everything else that makes the file no healthy
// Tolvane database (a foreign application id, no schema version, a schema
// other than the manifest's, tables, indexes, triggers or views other than its
// generation's, an integrity or foreign-key fault) is InvalidArchive.
[[nodiscard]] BackupResult<database::DatabaseInspection> inspect_backup_database(
    const std::filesystem::path& path, std::optional<std::int64_t> manifest_schema);

}  // namespace tolvane::backup
