#pragma once
// The backup operation lock: holding an exclusive lock on the file
// ".tolvane-backup.lock" in the data directory is the right to run a backup
// or a restore. A second backup or restore, on another thread of this
// process or in another process, fails at once with OperationInProgress.
//
//   auto lock = acquire_backup_operation_lock(paths.data_directory);
//   if (!lock) return Unexpected(lock.error());
//   ... the backup ...
//   // released when `lock` ends; the system releases it too if the process dies
//
// While held, current_backup_activity(data_directory) answers for the folder.
//
// The file is created when missing and never truncated or deleted
// (platform/instance_lock.h).

#include <filesystem>

#include "backup/backup_activity.h"
#include "backup/backup_error.h"
#include "platform/instance_lock.h"

namespace tolvane::backup {

inline constexpr const char* kBackupLockFileName = ".tolvane-backup.lock";

class BackupOperationLock {
 public:
  BackupOperationLock(BackupOperationLock&&) noexcept = default;
  BackupOperationLock& operator=(BackupOperationLock&&) noexcept = default;

 private:
  friend BackupResult<BackupOperationLock> acquire_backup_operation_lock(const std::filesystem::path&,
                                                                         platform::LockWait);
  BackupOperationLock(platform::InstanceLock lock, const std::filesystem::path& data_directory)
      : mark_(data_directory), lock_(std::move(lock)) {}
  // Declared before the lock, so the folder reads as busy until it is unlocked.
  BackupActivityMark mark_;
  platform::InstanceLock lock_;
};

// Opening the file fails as Io "opening backup operation lock"; a lock held
// elsewhere is OperationInProgress, unless `wait` asks to wait until the
// running backup or restore has ended; any other locking failure is Io
// "locking backup operation".
[[nodiscard]] BackupResult<BackupOperationLock> acquire_backup_operation_lock(
    const std::filesystem::path& data_directory, platform::LockWait wait = platform::LockWait::never);

}  // namespace tolvane::backup
