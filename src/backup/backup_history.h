#pragma once
// The backup history: one `backup_history` row for every completed or failed
// backup, and the listing of them newest first.
//
//   auto id = record_completed_backup(paths.database_file, created);
//   record_failed_backup(paths.database_file, BackupKind::manual, error.technical_text(), started_at);
//   auto rows = list_backup_history(paths, 100);
//
// Each write is one BEGIN IMMEDIATE transaction on its own connection (waiting
// up to the busy timeout). Any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_created.h"
#include "backup/backup_error.h"
#include "backup/manifest.h"
#include "database/sqlite.h"
#include "runtime/state.h"

namespace tolvane::backup {

struct BackupHistoryEntry {
  std::int64_t id = 0;
  BackupKind kind = BackupKind::manual;
  std::string status;  // "creating", "completed", "failed" or "deleted", as stored
  std::optional<std::filesystem::path> archive_path;
  std::optional<std::uint64_t> archive_size_bytes;
  std::optional<std::string> sha256;
  std::int64_t schema_version = 0;
  std::int64_t started_at_unix_ms = 0;
  std::optional<std::int64_t> completed_at_unix_ms;
  // A failed row's error (its technical text); a completed row's sentences
  // naming the attachments it lacks or holds changed.
  std::string failure_message;
  // Started after now: the computer's clock ran ahead when it was made.
  bool stamped_ahead = false;
};

inline constexpr std::uint32_t kMostHistoryRows = 500;

// Accepts a stored archive name: portable, one component, at least 15 bytes,
// ending in ".tolvane-backup"; otherwise UnsafePath with the name.
[[nodiscard]] BackupResult<void> validate_backup_archive_relative_path(std::string_view name);

// Inserts the completed row for `created` (its file name, sizes, digest, the
// manifest's kind, schema and time, and as its message the sentences naming
// the attachments it lacks or holds changed, if any) and answers its id. A name that is not a
// valid archive name is UnsafePath; a database failure is Database.
[[nodiscard]] BackupResult<std::int64_t> record_completed_backup(const std::filesystem::path& database_file,
                                                                 const BackupCreated& created);

// Inserts a failed row; its own failures are dropped.
void record_failed_backup(const std::filesystem::path& database_file, BackupKind kind, std::string_view technical_text,
                          std::int64_t started_at_unix_ms);

// True when history row `history_id` is a completed backup (not one being
// made, failed or deleted), read on the caller's connection and transaction.
// A failing statement throws database::SqliteError.
[[nodiscard]] bool is_completed_backup(database::Connection& connection, std::int64_t history_id);

// The newest rows first (started_at, then id, both descending), but rows
// stamped after now (a clock that ran ahead) after all others, as retention
// counts them, and marked; a limit of 0 counts as 1 and one above 500 as 500. Any failure, in one row too, fails
// the whole listing as Database.
[[nodiscard]] BackupResult<std::vector<BackupHistoryEntry>> list_backup_history(const runtime::BackupPaths& paths,
                                                                                std::uint32_t limit);

}  // namespace tolvane::backup
