/*
 * Carries out the FileSystem steps with POSIX calls and reports failures as error codes. The class
 * holds no state, so one shared object serves all callers. Its durable write builds on its own
 * rename and on a private helper that syncs the new file first.
 */
#include "backup/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "backup/backup_error.h"
#include "backup/temporary_path.h"
#include "util/file_descriptor.h"
#include "util/files.h"

namespace tolvane::backup {
namespace {

// Reads errno, so it must be given the status of a call made immediately before.
std::error_code result_of(int status) {
  return status == 0 ? std::error_code() : std::error_code(errno, std::system_category());
}

class OperatingSystemFiles final : public FileSystem {
 public:
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return result_of(::rename(from.c_str(), to.c_str()));
  }
  std::error_code create_directory(const std::filesystem::path& path) override {
    // Only the owner gets access, and mkdir fails with EEXIST when something already stands at the
    // path.
    return result_of(::mkdir(path.c_str(), 0700));
  }
  std::error_code remove_file(const std::filesystem::path& path) override { return result_of(::unlink(path.c_str())); }
  std::error_code remove_all(const std::filesystem::path& path) override {
    std::error_code error;
    // The overload with an error code does not report a missing path as an error, so removing
    // twice succeeds.
    std::filesystem::remove_all(path, error);
    return error;
  }
  bool exists(const std::filesystem::path& path) override {
    struct stat metadata {};
    // lstat looks at a link itself, so a dangling link exists here, yet is no regular file below.
    return ::lstat(path.c_str(), &metadata) == 0;
  }
  bool is_regular_file(const std::filesystem::path& path) override {
    struct stat metadata {};
    return ::lstat(path.c_str(), &metadata) == 0 && S_ISREG(metadata.st_mode);
  }
  std::error_code write_file_durably(const std::filesystem::path& target, std::string_view bytes) override {
    std::filesystem::path part = target;
    part += ".part";
    std::error_code error = write_synced(part, bytes);
    // The rename comes after the sync, so `target` cannot name content that has not reached the
    // disk.
    if (!error) error = rename(part, target);
    if (error) {
      ::unlink(part.c_str());
      return error;
    }
    // Syncing the folder makes the rename itself durable. If this fails, `target` already has the
    // new content although an error is returned.
    return sync_directory(target.parent_path());
  }

 private:
  static std::error_code write_synced(const std::filesystem::path& path, std::string_view bytes) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    // The error code is taken before `file` is closed on leaving the function.
    if (!file.valid() || !write_all(file.get(), bytes) || ::fsync(file.get()) != 0) return last_system_error();
    if (const int closed = file.close(); closed != 0) return std::error_code(closed, std::system_category());
    return {};
  }
};

}  // namespace

FileSystem& real_file_system() {
  static OperatingSystemFiles files;
  return files;
}

}  // namespace tolvane::backup
