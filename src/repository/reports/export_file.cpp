#include "repository/reports/export_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "backup/temporary_path.h"
#include "util/file_descriptor.h"
#include "util/files.h"
#include "util/private_files.h"

namespace tolvane::repository {
namespace {

// More exports of one kind in one millisecond than any shop makes.
constexpr int kMostNameAttempts = 100;

RepositoryError unavailable(const std::filesystem::path& path, std::error_code error) {
  return RepositoryError(RepositoryError::AttachmentUnavailable{path, error});
}

RepositoryError unavailable(const std::filesystem::path& path, int error_number) {
  return unavailable(path, std::error_code(error_number, std::system_category()));
}

std::string file_name_for(std::string_view stem, int attempt) {
  return attempt > 1 ? fmt::format("{}-{}.csv", stem, attempt) : fmt::format("{}.csv", stem);
}

std::filesystem::path part_path_of(const std::filesystem::path& target) {
  std::filesystem::path part = target;
  part += ".part";
  return part;
}

// The `.part` file, removed unless it was renamed into place.
class PartFile {
 public:
  PartFile(FileDescriptor file, std::filesystem::path path) : file_(std::move(file)), path_(std::move(path)) {}
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile() {
    if (!renamed_) ::unlink(path_.c_str());
  }

  [[nodiscard]] RepositoryResult<void> write_and_sync(std::string_view text) {
    if (!write_all(file_.get(), text) || ::fsync(file_.get()) != 0) return Unexpected(unavailable(path_, errno));
    if (const int closed = file_.close(); closed != 0) return Unexpected(unavailable(path_, closed));
    return {};
  }

  // Renames the file to `target` unless something is there already: false then.
  [[nodiscard]] RepositoryResult<bool> rename_to_new(const std::filesystem::path& target) {
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) return false;
      return Unexpected(unavailable(target, errno));
    }
    renamed_ = true;
    return true;
  }

 private:
  FileDescriptor file_;
  std::filesystem::path path_;
  bool renamed_ = false;
};

}  // namespace

RepositoryResult<WrittenExport> write_export_file(const std::filesystem::path& folder, std::string_view stem,
                                                  std::string_view text) {
  if (const std::error_code created = create_private_directories(folder))
    return Unexpected(unavailable(folder, created));

  // The part file claims the first name whose final file and part file are both free.
  int attempt = 1;
  std::optional<PartFile> part;
  for (; attempt <= kMostNameAttempts; ++attempt) {
    const std::filesystem::path target = folder / file_name_for(stem, attempt);
    if (::access(target.c_str(), F_OK) == 0) continue;
    const std::filesystem::path part_path = part_path_of(target);
    FileDescriptor file(::open(part_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode));
    if (file.valid()) {
      part.emplace(std::move(file), part_path);
      break;
    }
    if (errno != EEXIST) return Unexpected(unavailable(part_path, errno));
  }
  if (!part) return Unexpected(unavailable(folder / file_name_for(stem, 1), EEXIST));
  if (auto written = part->write_and_sync(text); !written) return Unexpected(std::move(written).error());

  // A file that appeared under the claimed name meanwhile is left alone too.
  for (; attempt <= kMostNameAttempts; ++attempt) {
    const std::string file_name = file_name_for(stem, attempt);
    auto renamed = part->rename_to_new(folder / file_name);
    if (!renamed) return Unexpected(std::move(renamed).error());
    if (!*renamed) continue;
    if (const std::error_code synced = backup::sync_directory(folder)) {
      // Not durable under its name: it must not stay there as if it were.
      ::unlink((folder / file_name).c_str());
      return Unexpected(unavailable(folder, synced));
    }
    return WrittenExport{folder / file_name, file_name};
  }
  return Unexpected(unavailable(folder / file_name_for(stem, 1), EEXIST));
}

}  // namespace tolvane::repository
