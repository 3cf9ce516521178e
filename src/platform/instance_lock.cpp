/*
 * Takes an exclusive flock on a lock file, created if absent, and gives the open descriptor to the
 * returned InstanceLock.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace tolvane::platform {
namespace {

std::error_code system_error() { return {errno, std::system_category()}; }

}  // namespace

Expected<InstanceLock, InstanceLockFailure> InstanceLock::acquire(const std::filesystem::path& lock_file,
                                                                  LockWait wait) {
  // Closed on exec, because a started program that inherited the descriptor would keep the lock
  // held.
  FileDescriptor file(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!file.valid()) return Unexpected(InstanceLockFailure{false, InstanceLockFailure::Step::opening, system_error()});
  const int operation = wait == LockWait::until_free ? LOCK_EX : LOCK_EX | LOCK_NB;
  while (::flock(file.get(), operation) != 0) {
    // A signal can interrupt the blocking wait, so the call is repeated.
    if (errno == EINTR) continue;
    // Only the LOCK_NB call ends this way: another holder has the lock, which is reported without
    // a system error.
    if (errno == EWOULDBLOCK) return Unexpected(InstanceLockFailure{true, InstanceLockFailure::Step::locking, {}});
    return Unexpected(InstanceLockFailure{false, InstanceLockFailure::Step::locking, system_error()});
  }
  return InstanceLock(std::move(file));
}

}  // namespace tolvane::platform
