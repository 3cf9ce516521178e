#include "backup/database_inspection.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <variant>

#include "database/schema.h"

namespace tolvane::backup {
namespace {

using database::DatabaseError;

BackupError invalid_archive_error(std::string text) {
  return BackupError::of(BackupErrorKind::InvalidArchive, std::move(text));
}

// The backup's error for what the inspection of `error`'s file found.
struct InspectionFailure {
  const DatabaseError& error;

  BackupError operator()(const DatabaseError::Sqlite& e) const {
    return BackupError::of(BackupErrorKind::Sqlite, e.error.what());
  }
  BackupError operator()(const DatabaseError::ForeignApplicationDatabase& e) const {
    return invalid_archive_error(
        fmt::format("database application id is {}, expected {}", e.found, database::kApplicationId));
  }
  BackupError operator()(const DatabaseError::MissingSchemaVersion&) const {
    return invalid_archive_error("database schema version is missing");
  }
  BackupError operator()(const DatabaseError::SchemaTooNew& e) const {
    return BackupError::unsupported_schema_version(e.found, e.supported);
  }
  BackupError operator()(const DatabaseError::UnexpectedSchemaVersion& e) const {
    return invalid_archive_error(
        fmt::format("manifest declares schema {}, but its database is schema {}", e.expected, e.found));
  }
  BackupError operator()(const DatabaseError::IntegrityCheckFailed& e) const {
    const bool foreign_keys = e.check == DatabaseError::IntegrityCheck::foreign_keys;
    return invalid_archive_error(
        fmt::format("SQLite {} check failed: {}", foreign_keys ? "foreign-key" : "integrity", e.text));
  }
  BackupError operator()(const DatabaseError::SchemaMismatch& e) const {
    return invalid_archive_error(fmt::format("database schema differs from schema {}: {}", e.generation, e.difference));
  }
  // The inspection reports none of the other kinds; should one appear, it is
  // still a database failure.
  template <typename Other>
  BackupError operator()(const Other&) const {
    return BackupError::of(BackupErrorKind::Database, error.technical_text());
  }
};

}  // namespace

BackupResult<database::DatabaseInspection> inspect_backup_database(const std::filesystem::path& path,
                                                                   std::optional<std::int64_t> manifest_schema) {
  // Every object is compared for the snapshot as for the staged archive: a
  // shop whose schema drifted gets a failed backup it is told of, never an
  // archive that restore would refuse.
  auto inspected = database::inspect_database_file(path, manifest_schema, database::SchemaCheck::every_object);
  if (!inspected) return Unexpected(std::visit(InspectionFailure{inspected.error()}, inspected.error().variant()));
  return std::move(*inspected);
}

}  // namespace tolvane::backup
