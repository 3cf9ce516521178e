#include "backup/file_system.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane::backup {
namespace {

std::error_code result_of(int status) {
  return status == 0 ? std::error_code() : std::error_code(errno, std::system_category());
}

class OperatingSystemFiles final : public FileSystem {
 public:
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return result_of(::rename(from.c_str(), to.c_str()));
  }
  std::error_code create_directory(const std::filesystem::path& path) override {
    return result_of(::mkdir(path.c_str(), 0700));
  }
  std::error_code remove_file(const std::filesystem::path& path) override { return result_of(::unlink(path.c_str())); }
  std::error_code remove_all(const std::filesystem::path& path) override {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error;
  }
  bool exists(const std::filesystem::path& path) override {
    struct stat metadata {};
    return ::lstat(path.c_str(), &metadata) == 0;
  }
  bool is_regular_file(const std::filesystem::path& path) override {
    struct stat metadata {};
    return ::lstat(path.c_str(), &metadata) == 0 && S_ISREG(metadata.st_mode);
  }
};

}  // namespace

FileSystem& real_file_system() {
  static OperatingSystemFiles files;
  return files;
}

}  // namespace tolvane::backup
