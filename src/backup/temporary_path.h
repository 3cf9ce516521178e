#pragma once
// The transient folders and files of backup and restore: a fixed prefix and
// six random letters and digits, made so that no two jobs can share one.
//
//   auto staging = TemporaryFolder::create(backups, ".tolvane-backup-stage-");
//   if (!staging) return Unexpected(staging.error());  // the system's error
//   ... staging->path() ...                             // removed with its content on destruction
//
//   auto staged = create_new_file(backups, ".tmp");     // {descriptor, path}, never an existing file

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "util/expected.h"
#include "util/file_descriptor.h"

namespace tolvane::backup {

// The backup writer's staging folder and unpublished archive, in the backups folder.
inline constexpr std::string_view kBackupStagingPrefix = ".tolvane-backup-stage-";
inline constexpr std::string_view kUnpublishedArchivePrefix = ".tmp";

// Six random ASCII letters and digits.
[[nodiscard]] std::string random_suffix();

class TemporaryFolder {
 public:
  // A new folder in `parent` named `prefix` + random_suffix().
  [[nodiscard]] static Expected<TemporaryFolder, std::error_code> create(const std::filesystem::path& parent,
                                                                         std::string_view prefix);

  TemporaryFolder(TemporaryFolder&& other) noexcept;
  TemporaryFolder& operator=(TemporaryFolder&&) = delete;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  // Removes the folder with everything in it, ignoring failures, unless kept.
  ~TemporaryFolder();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Leaves the folder in place when this object ends.
  void keep() { kept_ = true; }

 private:
  explicit TemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
  bool kept_ = false;
};

struct NewFile {
  FileDescriptor file;  // open for reading and writing
  std::filesystem::path path;
};

// A file that did not exist before, in `folder`, named `prefix` +
// random_suffix(), with the mode 0600.
[[nodiscard]] Expected<NewFile, std::error_code> create_new_file(const std::filesystem::path& folder,
                                                                 std::string_view prefix);

// Forces the folder's entries (names made, renamed or removed) to stable storage.
[[nodiscard]] std::error_code sync_directory(const std::filesystem::path& folder);

}  // namespace tolvane::backup
