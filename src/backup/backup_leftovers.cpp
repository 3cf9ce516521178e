/*
 * Takes the backup operation lock, then walks the backups folder once and removes the entries that
 * pass three tests: a transient name, not a link, last changed before `started`. The lock is held
 * until the function returns, so no backup can create such entries during the walk.
 */
#include "backup/backup_leftovers.h"

#include <string>
#include <system_error>

#include "backup/operation_lock.h"
#include "backup/temporary_path.h"

namespace tolvane::backup {
namespace {

// The names the backup writer gives its transient entries: a prefix and six
// random letters and digits, nothing else.
bool is_transient_backup_name(const std::string& name) {
  for (const std::string_view prefix : {kBackupStagingPrefix, kUnpublishedArchivePrefix}) {
    // The length must match exactly: after ".tmp", ".tmpAb12Z9" passes, while ".tmpAb12Z" and
    // ".tmpAb12Z9x" do not.
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) continue;
    bool alphanumeric = true;
    for (std::size_t index = prefix.size(); index < name.size(); ++index) {
      const char c = name[index];
      alphanumeric = alphanumeric && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    }
    if (alphanumeric) return true;
  }
  return false;
}

}  // namespace

BackupResult<int> sweep_backup_leftovers(const runtime::BackupPaths& paths, std::filesystem::file_time_type started,
                                         FileSystem& files) {
  auto lock = acquire_backup_operation_lock(paths.data_directory);
  if (!lock) {
    // A running job's own staging entries have these same names, so a held lock ends the sweep
    // before the folder is read.
    if (lock.error().kind == BackupErrorKind::OperationInProgress) return 0;
    return Unexpected(std::move(lock).error());
  }
  std::error_code error;
  std::filesystem::directory_iterator entries(paths.backup_directory, error);
  if (error) return io_failure("listing the backups folder", paths.backup_directory, error);
  int removed = 0;
  for (const auto& entry : entries) {
    // The writer makes folders and files, never links; anything else is not its.
    if (!is_transient_backup_name(entry.path().filename().string()) || entry.is_symlink(error)) continue;
    const auto changed = entry.last_write_time(error);
    // An entry whose time cannot be read is left alone, and so is one changed exactly at
    // `started`.
    if (error || changed >= started) continue;
    if (const std::error_code failed = files.remove_all(entry.path()))
      return io_failure("removing backup leftovers", entry.path(), failed);
    ++removed;
  }
  return removed;
}

}  // namespace tolvane::backup
