#include "backup/interrupted_restore.h"

#include <system_error>

#include "backup/live_data_swap.h"
#include "backup/restore_journal.h"
#include "backup/restore_staging.h"

namespace tolvane::backup {
namespace {

// Puts the previous data back at the live paths, as far as the swap had moved it.
BackupResult<void> undo_swap(const runtime::BackupPaths& paths, const RestoreJournal& journal,
                             const std::filesystem::path& folder, FileSystem& files) {
  // The folder is made after the journal is written: without it, nothing moved.
  if (!files.exists(folder)) return {};
  RestoreRollback record = rollback_left_on_disk(paths, folder, journal.live_attachments_existed, files);
  return rollback_failed_restore(record, files);
}

// The staging folders of restores that never ended, and the unfinished copy
// of a journal that was being written when the process stopped. Answers
// whether there was a staging folder.
BackupResult<bool> remove_leftovers(const std::filesystem::path& data_directory, FileSystem& files) {
  std::error_code error;
  std::filesystem::directory_iterator entries(data_directory, error);
  if (error) return io_failure("listing the data directory", data_directory, error);
  const std::string unfinished_journal = std::string(kRestoreJournalName) + ".part";
  bool staged = false;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kRestoreStagingPrefix) && name != unfinished_journal) continue;
    staged = staged || name.starts_with(kRestoreStagingPrefix);
    if (const std::error_code removed = files.remove_all(entry.path()))
      return io_failure("removing restore leftovers", entry.path(), removed);
  }
  return staged;
}

}  // namespace

BackupResult<InterruptedRestore> finish_interrupted_restore(const runtime::BackupPaths& paths, FileSystem& files) {
  auto journal = read_restore_journal(paths.data_directory);
  if (!journal) return Unexpected(std::move(journal).error());
  InterruptedRestore outcome = InterruptedRestore::none;
  if (*journal) {
    const RestoreJournal& found = **journal;
    const std::filesystem::path folder = paths.data_directory / found.rollback_folder;
    if (found.state == SwapState::swapping) {
      if (auto undone = undo_swap(paths, found, folder, files); !undone) return Unexpected(std::move(undone).error());
      outcome = InterruptedRestore::rolled_back;
    } else {
      outcome = InterruptedRestore::completed;
    }
    if (const std::error_code error = files.remove_all(folder))
      return io_failure("removing restore rollback directory", folder, error);
    if (auto removed = remove_restore_journal(paths.data_directory, files); !removed)
      return Unexpected(std::move(removed).error());
  }
  auto staged = remove_leftovers(paths.data_directory, files);
  if (!staged) return Unexpected(std::move(staged).error());
  // A restore stages its archive before its safety backup and its swap, and
  // removes the folder whenever it ends, done or not.
  if (outcome == InterruptedRestore::none && *staged) return InterruptedRestore::stopped_before_swap;
  return outcome;
}

}  // namespace tolvane::backup
