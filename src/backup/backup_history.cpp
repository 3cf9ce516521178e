/*
 * Adds finished and failed backups to the backup_history table and lists them again. Each insert
 * opens a connection of its own and runs in one transaction. Archive names pass the same check
 * when a completed backup is recorded and when its row is listed, so a stored name is joined to
 * the backup folder only after passing it. A listed row that breaks a rule fails the whole list;
 * it is not skipped.
 */
#include "backup/backup_history.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "backup/backup_clock.h"
#include "backup/portable_path.h"
#include "database/connection.h"
#include "database/schema.h"
#include "util/text.h"
#include "util/utf8.h"

namespace tolvane::backup {
namespace {

constexpr std::string_view kArchiveExtension = ".tolvane-backup";
constexpr std::size_t kShortestArchiveName = 15;

BackupError database_error(const database::DatabaseError& error) {
  return BackupError::of(BackupErrorKind::Database, error.technical_text());
}

// Runs `work(connection)` inside one BEGIN IMMEDIATE transaction on a new
// connection; every failure is Database.
template <typename Work>
BackupResult<std::int64_t> insert_in_transaction(const std::filesystem::path& database_file, Work&& work) {
  auto connection = database::open_connection(database_file);
  if (!connection) return Unexpected(database_error(connection.error()));
  try {
    database::Transaction transaction(*connection);
    work(*connection);
    // Read on the connection that did the insert, since SQLite keeps this number per connection
    // and inserts made elsewhere do not change it.
    const std::int64_t id = connection->last_insert_rowid();
    transaction.commit();
    return id;
  } catch (const database::SqliteError& error) {
    return Unexpected(database_error(error));
  }
}

// One listed row; a row that breaks the history's rules is a failure text.
Expected<BackupHistoryEntry, std::string> map_backup_history_row(database::Statement& row,
                                                                 const std::filesystem::path& backups) {
  // The column numbers follow the SELECT in list_backup_history; change both together.
  BackupHistoryEntry entry;
  entry.id = row.column_int64(0);
  const std::string type = row.column_text(1);
  const auto kind = parse_backup_kind_text(type);
  if (!kind) return Unexpected(fmt::format("unknown backup type {}", type));
  entry.kind = *kind;
  entry.status = row.column_text(2);
  // record_failed_backup stores no name, so an empty one is not an error and leaves archive_path
  // unset.
  if (const std::string name = row.column_text(3); !name.empty()) {
    if (auto valid = validate_backup_archive_relative_path(name); !valid)
      return Unexpected(valid.error().technical_text());
    entry.archive_path = backups / name;
  }
  if (const auto size = row.column_optional_int64(4)) {
    // Tested before the cast, which would turn -1 into 18446744073709551615.
    if (*size < 0) return Unexpected(fmt::format("negative archive size {}", *size));
    entry.archive_size_bytes = static_cast<std::uint64_t>(*size);
  }
  entry.sha256 = row.column_optional_text(5);
  entry.schema_version = row.column_int64(6);
  entry.started_at_unix_ms = row.column_int64(7);
  entry.completed_at_unix_ms = row.column_optional_int64(8);
  // In a completed row this column holds the attachments note, put there by
  // record_completed_backup, and not a failure.
  entry.failure_message = row.column_text(9);
  return entry;
}

}  // namespace

BackupResult<void> validate_backup_archive_relative_path(std::string_view name) {
  if (auto portable = validate_portable_relative_path(name); !portable) return Unexpected(std::move(portable).error());
  // A name with either kind of slash is refused, so the archive lies directly in the backup
  // folder: "old/a.tolvane-backup" fails although it has the right ending.
  const bool one_component = name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos;
  if (!one_component || name.size() < kShortestArchiveName || !name.ends_with(kArchiveExtension))
    return backup_failure(BackupErrorKind::UnsafePath, std::string(name));
  return {};
}

BackupResult<std::int64_t> record_completed_backup(const std::filesystem::path& database_file,
                                                   const BackupCreated& created) {
  const std::filesystem::path file_name = created.path.filename();
  const std::string name = file_name.native();
  // The name is empty when the path ends in a slash. The error then shows the whole path, as the
  // name alone would say nothing.
  if (name.empty() || !is_well_formed_utf8(name))
    return backup_failure(BackupErrorKind::UnsafePath, path_text(created.path));
  if (auto valid = validate_backup_archive_relative_path(name); !valid) return Unexpected(std::move(valid).error());
  // The column takes a signed 64-bit number. A larger size would turn negative in the cast below,
  // and listing refuses negative sizes.
  if (created.archive_size_bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return backup_failure(BackupErrorKind::InvalidArchive, "backup archive size is out of range");
  return insert_in_transaction(database_file, [&](database::Connection& connection) {
    // ?7 fills both started_at and completed_at, so a completed row carries the manifest's
    // creation time twice. The values in bind_all must stay in the order of ?1 to ?7.
    connection
        .prepare(
            "INSERT INTO backup_history (backup_type, status, archive_relative_path, archive_size_bytes, sha256, "
            "schema_version, includes_files, failure_message, started_at, completed_at) "
            "VALUES (?1, 'completed', ?2, ?3, ?4, ?5, 1, ?6, ?7, ?7)")
        .bind_all(backup_kind_text(created.manifest.kind), name, static_cast<std::int64_t>(created.archive_size_bytes),
                  created.archive_sha256, created.manifest.schema_version, created.attachments_note,
                  created.manifest.created_at_unix_ms)
        .run();
  });
}

void record_failed_backup(const std::filesystem::path& database_file, BackupKind kind, std::string_view technical_text,
                          std::int64_t started_at_unix_ms) {
  (void)insert_in_transaction(database_file, [&](database::Connection& connection) {
    // The result of the insert is dropped, so the caller is not told when the row could not be
    // written. With no manifest to take it from, the schema version is the newest this build
    // knows. completed_at is not set.
    connection
        .prepare(
            "INSERT INTO backup_history (backup_type, status, schema_version, includes_files, failure_message, "
            "started_at) VALUES (?1, 'failed', ?2, 1, ?3, ?4)")
        .bind_all(backup_kind_text(kind), database::kNewestSchemaVersion, technical_text, started_at_unix_ms)
        .run();
  });
}

// False for an id without a row as well as for a backup that failed. A SqliteError is not caught
// here and reaches the caller.
bool is_completed_backup(database::Connection& connection, std::int64_t history_id) {
  auto status = connection.prepare("SELECT status='completed' FROM backup_history WHERE id=?1");
  status.bind_all(history_id);
  return status.step() && status.column_int64(0) != 0;
}

BackupResult<std::vector<BackupHistoryEntry>> list_backup_history(const runtime::BackupPaths& paths,
                                                                  std::uint32_t limit) {
  // A limit of 0 still asks for one row.
  const std::uint32_t rows = std::clamp(limit, 1u, kMostHistoryRows);
  // Without a clock to hold them against, no row counts as stamped ahead.
  const auto clock = now_unix_ms_system();
  const std::int64_t now = clock ? *clock : std::numeric_limits<std::int64_t>::max();
  auto connection = database::open_connection(paths.database_file);
  if (!connection) return Unexpected(database_error(connection.error()));
  try {
    // SQLite gives the comparison as 0 or 1, so rows stamped later than now come after all others,
    // and each group runs newest first, with the higher id first on a tie. With now at 1000, the
    // times 900, 2000 and 950 are listed as 950, 900, 2000, and a limit of 2 drops the 2000.
    auto query = connection->prepare(
        "SELECT id, backup_type, status, archive_relative_path, archive_size_bytes, sha256, schema_version, "
        "started_at, completed_at, failure_message FROM backup_history "
        "ORDER BY started_at > ?2, started_at DESC, id DESC LIMIT ?1");
    // Bound by number, not by place in the text: ?1 is the limit though ?2 appears before it.
    query.bind_all(rows, now);
    std::vector<BackupHistoryEntry> entries;
    while (query.step()) {
      auto entry = map_backup_history_row(query, paths.backup_directory);
      if (!entry) return backup_failure(BackupErrorKind::Database, std::move(entry).error());
      // Uses the same `now` as the query, so the flag agrees with the order of the rows.
      entry->stamped_ahead = entry->started_at_unix_ms > now;
      entries.push_back(std::move(*entry));
    }
    return entries;
  } catch (const database::SqliteError& error) {
    return Unexpected(database_error(error));
  }
}

}  // namespace tolvane::backup
