/*
 * Reads the system clock as Unix milliseconds and fails when it stands before the epoch.
 */
#include "backup/backup_clock.h"

#include <chrono>

namespace tolvane::backup {

BackupResult<std::int64_t> now_unix_ms_system() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) {
    return backup_failure(BackupErrorKind::InvalidArchive, "system clock error: the system time is before 1970-01-01");
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  // Cut off, not rounded: 1.2349 s gives 1 * 1000 + 234 = 1234.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch - seconds);
  return seconds.count() * 1000 + millis.count();
}

}  // namespace tolvane::backup
