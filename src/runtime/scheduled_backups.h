#pragma once
// The automatic backups the shop's schedule asks for: one at start-up when
// the newest completed automatic backup is more than a day old, and one when
// the application exits (see exit.h). Both are of kind `automatic`, go
// through the backup operation lock, and are only logged when they fail.
//
//   if (schedule.daily && startup_backup_due(paths)) spawn_startup_backup_task(paths, pool);

#include <cstdint>
#include <vector>

#include "backup/backup_history.h"
#include "runtime/state.h"
#include "runtime/task_pool.h"

namespace tolvane::runtime {

inline constexpr std::int64_t kDailyBackupIntervalMs = 86'400'000;

// Due when the history could not be read, when its first completed automatic
// row (newest first) is missing or has no completion time, or when that row
// completed more than a day before `now_unix_ms`. Only that one row decides;
// rows completed after `now_unix_ms` (stamped by a clock that ran ahead) are
// passed over.
[[nodiscard]] bool automatic_backup_due(const backup::BackupResult<std::vector<backup::BackupHistoryEntry>>& history,
                                        std::int64_t now_unix_ms);

// automatic_backup_due over the newest 500 history rows and the system clock
// (a clock before 1970 counts as 0).
[[nodiscard]] bool startup_backup_due(const BackupPaths& paths);

// Runs one automatic backup under the lock; a failure is logged at warn level
// (target `tolvane_lib::runtime`) as "scheduled daily backup failed: {}".
void scheduled_backup_task(const BackupPaths& paths);

// Starts scheduled_backup_task on `pool` and returns at once.
void spawn_startup_backup_task(const BackupPaths& paths, TaskPool& pool);

}  // namespace tolvane::runtime
