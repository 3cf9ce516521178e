#include "backup/operation_lock.h"

namespace tolvane::backup {

BackupResult<BackupOperationLock> acquire_backup_operation_lock(const std::filesystem::path& data_directory,
                                                                platform::LockWait wait) {
  const std::filesystem::path path = data_directory / kBackupLockFileName;
  // The lock belongs to the open file description, so each acquisition, even
  // on another thread of this process, is told apart.
  auto lock = platform::InstanceLock::acquire(path, wait);
  if (lock) return BackupOperationLock(std::move(*lock), data_directory);
  if (lock.error().held_elsewhere) return backup_failure(BackupErrorKind::OperationInProgress);
  if (lock.error().step == platform::InstanceLockFailure::Step::opening)
    return io_failure("opening backup operation lock", path, lock.error().error);
  return io_failure("locking backup operation", path, lock.error().error);
}

}  // namespace tolvane::backup
