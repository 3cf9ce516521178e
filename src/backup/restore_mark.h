#pragma once
// The mark a restore leaves in the data directory from its first step, once
// the person has confirmed it and it holds the backup operation lock, until
// its journal takes over the telling (restore_journal.h) or it ends. The mark
// is how the next start learns of a restore that the process did not live to
// end before its swap (during the archive's checks, its unpacking or the
// safety backup): such a restore replaced nothing, and the person who asked
// for it must be told that it did not happen.
//
//   auto mark = RestoreMark::leave(paths.data_directory);
//   if (!mark) return Unexpected(mark.error());
//   ... the checks, the safety backup ...
//   swap_in_restored_data(...);  // removes the mark once its journal is written
//   // the mark goes when `mark` ends, whichever way the restore ended
//
// Writing and removing are synced, so a power cut cannot bring back a mark
// of a restore that had ended, nor lose one of a restore under way.

#include <filesystem>

#include "backup/backup_error.h"
#include "backup/file_system.h"

namespace tolvane::backup {

inline constexpr const char* kRestoreMarkName = ".tolvane-restore-under-way";

class RestoreMark {
 public:
  // Writes the mark durably; a failure is Io "writing restore mark".
  [[nodiscard]] static BackupResult<RestoreMark> leave(const std::filesystem::path& data_directory);

  RestoreMark(RestoreMark&& other) noexcept;
  RestoreMark& operator=(RestoreMark&&) = delete;
  RestoreMark(const RestoreMark&) = delete;
  RestoreMark& operator=(const RestoreMark&) = delete;
  // Removes the mark, if it is still there; a failure is only logged.
  ~RestoreMark();

 private:
  explicit RestoreMark(std::filesystem::path data_directory) : data_directory_(std::move(data_directory)) {}
  std::filesystem::path data_directory_;
};

// Removes the mark from `data_directory` (absent already is success) and
// syncs the folder. A failure is Io "removing restore mark".
[[nodiscard]] BackupResult<void> remove_restore_mark(const std::filesystem::path& data_directory, FileSystem& files);

}  // namespace tolvane::backup
