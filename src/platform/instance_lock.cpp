#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace tolvane::platform {

Expected<InstanceLock, InstanceLockFailure> InstanceLock::acquire(const std::filesystem::path& lock_file) {
  FileDescriptor file(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!file.valid()) return Unexpected(InstanceLockFailure{false, std::error_code(errno, std::system_category())});
  while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return Unexpected(InstanceLockFailure{true, {}});
    return Unexpected(InstanceLockFailure{false, std::error_code(errno, std::system_category())});
  }
  return InstanceLock(std::move(file));
}

}  // namespace tolvane::platform
