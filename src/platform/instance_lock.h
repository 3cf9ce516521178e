#pragma once
// An exclusive lock on one file, held for as long as the object lives: the
// right of one holder to what the file guards (this process's data folder, a
// backup operation). A second process, or a second lock in this one, asking
// for the same file is told at once that the lock is held elsewhere; it never
// waits.
//
//   auto lock = InstanceLock::acquire(data_directory / ".tolvane.lock");
//   if (!lock && lock.error().held_elsewhere) refuse("already open");
//   ... use the data folder ...
//   // released when `lock` ends; the kernel releases it too when the process dies
//
// The file is created when missing (mode 0600) and never written, truncated
// or deleted, so taking the lock changes nothing a backup would see. The lock
// is an advisory flock(2) on an open file description that is not inherited by
// programs this process starts.

#include <filesystem>
#include <system_error>

#include "util/expected.h"
#include "util/file_descriptor.h"

namespace tolvane::platform {

struct InstanceLockFailure {
  enum class Step { opening, locking };
  bool held_elsewhere = false;  // another holder has it; `error` is then empty
  Step step = Step::locking;    // where `error` happened
  std::error_code error;
};

// Whether asking for a held lock answers at once or waits until it is free.
enum class LockWait { never, until_free };

class InstanceLock {
 public:
  // With LockWait::until_free a held lock is waited for, without limit, and
  // `held_elsewhere` is never answered.
  [[nodiscard]] static Expected<InstanceLock, InstanceLockFailure> acquire(const std::filesystem::path& lock_file,
                                                                           LockWait wait = LockWait::never);

  InstanceLock(InstanceLock&&) noexcept = default;
  InstanceLock& operator=(InstanceLock&&) noexcept = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // Closing the file releases the lock.
  ~InstanceLock() = default;

 private:
  explicit InstanceLock(FileDescriptor file) : file_(std::move(file)) {}
  FileDescriptor file_;
};

}  // namespace tolvane::platform
