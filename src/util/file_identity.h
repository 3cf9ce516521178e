#pragma once
// What the file system says of a file that changes whenever anything writes
// it or puts another file in its place: its device and inode, its size, and
// its modification and status-change times to the nanosecond. A copy made
// over it, even one that keeps the inode or the modification time, changes
// the status-change time at least.
//
//   const auto before = file_identity_of(database);
//   ...
//   if (file_identity_of(database) != before) ...  // written, or replaced

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tolvane {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  std::int64_t changed_seconds = 0;
  std::int64_t changed_nanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at `file`, links followed (as SQLite opens
// it: a link pointed at another file is another file); none for anything else.
[[nodiscard]] std::optional<FileIdentity> file_identity_of(const std::filesystem::path& file);

}  // namespace tolvane
