/*
 * Decides whether a start-up backup is owed from the history and the clock, and runs it as a pool
 * job whose failure reaches only the log.
 */
#include "runtime/scheduled_backups.h"

#include <algorithm>
#include <chrono>

#include "backup/backup_writer.h"
#include "util/thread_priority.h"
#include "runtime/logging.h"

namespace tolvane::runtime {

bool automatic_backup_due(const backup::BackupResult<std::vector<backup::BackupHistoryEntry>>& history,
                          std::int64_t now_unix_ms) {
  if (!history) return true;
  // A backup stamped after now was made by a clock that ran ahead: it says
  // nothing of how recent the shop's last backup is.
  const auto newest = std::find_if(history->begin(), history->end(), [&](const backup::BackupHistoryEntry& entry) {
    // A completed row without a time passes this filter and ends the search, so the backup counts
    // as due even when an older row has a time.
    return entry.kind == backup::BackupKind::automatic && entry.status == "completed" &&
           !(entry.completed_at_unix_ms && *entry.completed_at_unix_ms > now_unix_ms);
  });
  if (newest == history->end() || !newest->completed_at_unix_ms) return true;
  // Strictly older: with now at 100'000'000 the limit is 13'600'000, so a backup completed at
  // exactly that moment is not yet due.
  return *newest->completed_at_unix_ms < now_unix_ms - kDailyBackupIntervalMs;
}

bool startup_backup_due(const BackupPaths& paths) {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return automatic_backup_due(backup::list_backup_history(paths, backup::kMostHistoryRows),
                              std::max<std::int64_t>(since_epoch.count(), 0));
}

void scheduled_backup_task(const BackupPaths& paths) {
  auto created = run_beside_the_desk(
      [&] { return backup::run_backup_under_lock(paths, backup::BackupKind::automatic); });
  if (!created)
    log_for("tolvane_lib::runtime")->warn("scheduled daily backup failed: {}", created.error().technical_text());
}

void spawn_startup_backup_task(const BackupPaths& paths, TaskPool& pool) {
  // The job holds its own copy of the paths, since it can run after the caller's reference has
  // ended.
  pool.post([paths] { scheduled_backup_task(paths); });
}

}  // namespace tolvane::runtime
