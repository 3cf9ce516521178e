#include "backup/operation_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace tolvane::backup {

BackupOperationLock::~BackupOperationLock() {
  // The lock belongs to the open file description, so each acquisition,
  // even on another thread of this process, is told apart.
  if (file_.valid()) ::flock(file_.get(), LOCK_UN);
}

BackupResult<BackupOperationLock> acquire_backup_operation_lock(const std::filesystem::path& data_directory) {
  const std::filesystem::path path = data_directory / kBackupLockFileName;
  FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!file.valid()) return io_failure("opening backup operation lock", path, last_system_error());
  while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return backup_failure(BackupErrorKind::OperationInProgress);
    return io_failure("locking backup operation", path, last_system_error());
  }
  return BackupOperationLock(std::move(file));
}

}  // namespace tolvane::backup
