#pragma once
// The file-system steps of the live-data swap, behind one seam so that tests
// can make any of them fail and watch the rollback undo what went before.
//
//   FileSystem& files = real_file_system();
//   if (std::error_code error = files.rename(live, aside)) return fail(error);
//
// Every path lies in the data directory. Any thread.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tolvane::backup {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Moves `from` to `to`, replacing a file that stands at `to`.
  [[nodiscard]] virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  [[nodiscard]] virtual std::error_code create_directory(const std::filesystem::path& path) = 0;
  [[nodiscard]] virtual std::error_code remove_file(const std::filesystem::path& path) = 0;
  // Removes `path` with everything below it.
  [[nodiscard]] virtual std::error_code remove_all(const std::filesystem::path& path) = 0;
  // Whether the metadata of `path` can be read, without following a link.
  [[nodiscard]] virtual bool exists(const std::filesystem::path& path) = 0;
  [[nodiscard]] virtual bool is_regular_file(const std::filesystem::path& path) = 0;
  // Writes `bytes` to a ".part" sibling of `target`, syncs it, renames it over
  // `target` and syncs the folder: after a crash `target` holds its old
  // content or all of the new, and a stray ".part" file may remain.
  [[nodiscard]] virtual std::error_code write_file_durably(const std::filesystem::path& target,
                                                           std::string_view bytes) = 0;
};

// The operating system's file system.
[[nodiscard]] FileSystem& real_file_system();

}  // namespace tolvane::backup
