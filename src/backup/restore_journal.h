#pragma once
// The restore journal: a small file in the data directory that exists exactly
// while a live-data swap is under way or its clean-up is unfinished. It names
// the swap's rollback folder and says whether the swap has committed, so that
// the next start can undo or finish a swap that a crash, a power cut or a
// failed rollback left half done (see interrupted_restore.h).
//
//   RestoreJournal journal{SwapState::swapping, folder_name, /*live_attachments_existed=*/true};
//   if (auto written = write_restore_journal(paths.data_directory, journal, files); !written) ...
//   ... the moves ...
//   auto found = read_restore_journal(paths.data_directory);  // at start-up
//
// The file is a few lines of text, written as a whole through
// FileSystem::write_file_durably, so it is either absent, the old journal or
// the new one; a reader refuses anything else.
//
//   Tolvane restore journal 1
//   state swapping
//   rollback-folder .tolvane-restore-rollback-Ab12Cd
//   live-attachments present

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "backup/backup_error.h"
#include "backup/file_system.h"
#include "util/expected.h"

namespace tolvane::backup {

inline constexpr const char* kRestoreJournalName = ".tolvane-restore-journal";

enum class SwapState {
  swapping,   // moves may have happened; undo them
  committed,  // the restored data is live; only the rollback folder remains to go
};

struct RestoreJournal {
  SwapState state = SwapState::swapping;
  // The rollback folder's name in the data directory: kRollbackFolderPrefix
  // and six ASCII letters or digits.
  std::string rollback_folder;
  // Whether the swap found a live attachments folder to set aside; without
  // one, an attachments folder at the live path can only be the restored one.
  bool live_attachments_existed = true;

  bool operator==(const RestoreJournal&) const = default;
};

// The file's text for `journal`.
[[nodiscard]] std::string restore_journal_text(const RestoreJournal& journal);

// Reads a journal's text; the error says which line is wrong.
[[nodiscard]] Expected<RestoreJournal, std::string> parse_restore_journal(std::string_view text);

// Writes the journal into `data_directory` durably, replacing the one there.
// A failure is Io "writing restore journal".
[[nodiscard]] BackupResult<void> write_restore_journal(const std::filesystem::path& data_directory,
                                                       const RestoreJournal& journal, FileSystem& files);

// Removes the journal from `data_directory` (absent already is success). A
// failure is Io "removing restore journal".
[[nodiscard]] BackupResult<void> remove_restore_journal(const std::filesystem::path& data_directory, FileSystem& files);

// The journal in `data_directory`, or nothing when there is none. A file that
// cannot be read or is not a journal is InvalidArchive "restore journal {path}
// is unreadable: {why}", as guessing at it could undo the wrong data.
[[nodiscard]] BackupResult<std::optional<RestoreJournal>> read_restore_journal(
    const std::filesystem::path& data_directory);

}  // namespace tolvane::backup
