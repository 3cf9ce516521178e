/*
 * Applies the retention setting in three steps: read the setting and the completed automatic rows,
 * pick the rows beyond the limit, then remove each one's file and mark its row. The picking
 * touches neither disk nor database and relies on the order the query gives. Each database step
 * opens its own connection, so none stays open while files are removed.
 */
#include "backup/backup_retention.h"

#include <unistd.h>

#include <cerrno>

#include "backup/backup_clock.h"
#include "backup/backup_history.h"
#include "backup/temporary_path.h"
#include "database/connection.h"
#include "repository/core/settings_store.h"

namespace tolvane::backup {
namespace {

BackupError database_error(std::string text) { return BackupError::of(BackupErrorKind::Database, std::move(text)); }

struct RetentionPlan {
  std::uint32_t keep = kDefaultBackupRetention;
  std::vector<AutomaticArchive> newest_first;
};

// Reads the setting and the rows over one connection. `now_unix_ms` affects only the order of the
// rows, not which ones are returned.
BackupResult<RetentionPlan> read_plan(const std::filesystem::path& database_file, std::int64_t now_unix_ms) {
  auto connection = database::open_connection(database_file);
  if (!connection) return Unexpected(database_error(connection.error().technical_text()));
  auto keep = repository::read_backup_retention(*connection);
  if (!keep) return Unexpected(database_error(repository::repository_error_display(keep.error())));
  RetentionPlan plan;
  // The outer check was for a failed read; an empty inner value means the setting is unset, and
  // the default stays.
  if (*keep) plan.keep = **keep;
  // Refused before any row is read: with 0, every archive but the one just written would expire.
  if (plan.keep == 0) return backup_failure(BackupErrorKind::InvalidRetentionPolicy);
  try {
    // Archives stamped after now (a clock that ran ahead) count as the oldest,
    // so they never crowd out the newest real ones.
    auto query = connection->prepare(
        "SELECT id, archive_relative_path FROM backup_history WHERE backup_type = 'automatic' AND status = "
        "'completed' ORDER BY started_at > ?1, started_at DESC, id DESC");
    // The comparison gives 0 up to now and 1 after it, and 0 sorts first. With now at 1000, rows
    // started at 900, 1200 and 800 come out as 900, 800, 1200.
    query.bind_all(now_unix_ms);
    while (query.step()) plan.newest_first.push_back({query.column_int64(0), query.column_text(1)});
  } catch (const database::SqliteError& error) {
    return Unexpected(database_error(error.what()));
  }
  return plan;
}

// Keeps the row and changes only its status, which is enough for `read_plan` to pass over it next
// time.
BackupResult<void> mark_deleted(const std::filesystem::path& database_file, std::int64_t history_id) {
  auto connection = database::open_connection(database_file);
  if (!connection) return Unexpected(database_error(connection.error().technical_text()));
  try {
    database::Transaction transaction(*connection);
    connection->prepare("UPDATE backup_history SET status = 'deleted' WHERE id = ?1").bind_all(history_id).run();
    transaction.commit();
    return {};
  } catch (const database::SqliteError& error) {
    return Unexpected(database_error(error.what()));
  }
}

}  // namespace

std::vector<AutomaticArchive> automatic_archives_beyond_retention(std::span<const AutomaticArchive> newest_first,
                                                                  std::uint32_t keep, std::int64_t just_written) {
  std::vector<AutomaticArchive> expired;
  std::uint32_t kept = 0;
  for (const AutomaticArchive& archive : newest_first) {
    // The archive just written stays even when the limit is already reached. With keep 2, ids 9,
    // 8, 7, 6 and 7 just written, 9 and 8 fill the limit, 7 stays as well, and only 6 expires.
    if (archive.history_id == just_written || kept < keep) {
      ++kept;
      continue;
    }
    expired.push_back(archive);
  }
  return expired;
}

BackupResult<std::size_t> prune_automatic_backups(const runtime::BackupPaths& paths, std::int64_t just_written) {
  auto now = now_unix_ms_system();
  if (!now) return Unexpected(std::move(now).error());
  auto plan = read_plan(paths.database_file, *now);
  if (!plan) return Unexpected(std::move(plan).error());
  const auto expired = automatic_archives_beyond_retention(plan->newest_first, plan->keep, just_written);
  for (const AutomaticArchive& archive : expired) {
    // A stored name that is not a plain archive name never leads to a delete.
    if (auto valid = validate_backup_archive_relative_path(archive.archive_name); !valid)
      return Unexpected(std::move(valid).error());
    const std::filesystem::path file = paths.backup_directory / archive.archive_name;
    // The file goes first: a row left `completed` for a missing file is
    // corrected by the next pass, which finds nothing to remove.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
      return io_failure("removing expired backup archive", file, last_system_error());
    // Each row is marked in its own transaction right after its file goes, so an error here leaves
    // the earlier archives fully dealt with.
    if (auto marked = mark_deleted(paths.database_file, archive.history_id); !marked)
      return Unexpected(std::move(marked).error());
  }
  if (!expired.empty()) (void)sync_directory(paths.backup_directory);
  // Counts the rows marked, including those whose file was already gone.
  return expired.size();
}

}  // namespace tolvane::backup
