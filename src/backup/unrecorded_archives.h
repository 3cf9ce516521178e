#pragma once
// Bringing a restored history up to the backups folder. A restored database
// holds the history as it was when its archive was made, so the archives
// written since (the restored one among them) would stay in the folder
// unlisted, out of the shop's sight and out of retention's reach.
//
//   auto listed = list_unrecorded_archives(paths);  // after the swap, under the lock
//   if (!listed) log(listed.error().technical_text());
//
// Only a file that proves to be a whole Tolvane backup is listed; anything
// else in the folder is left alone and unlisted, and the shop's own database
// file under an archive's name is not even opened.

#include <cstddef>
#include <filesystem>
#include <optional>

#include "backup/backup_error.h"
#include "backup/whole_archive_check.h"
#include "runtime/state.h"

namespace tolvane::backup {

// An archive its caller has just read through every check prove_whole_archive
// runs, with the whole file's digest taken on the way (a restore's own).
struct ArchiveProvenWhole {
  std::filesystem::path path;
  ProvenArchive proven;
};

// Gives each archive of the backups folder that no history row names a
// completed row, by its manifest (kind, time, schema) and its file (size,
// digest), once prove_whole_archive accepts it (or, for the file of
// `proven_whole`, as proven there, without reading it again); a file it refuses is logged
// (warn, `tolvane_lib::runtime`) and skipped. Answers how many rows were
// added. The history or the folder unreadable is Database or Io; a row that
// cannot be written stops the pass with its error. The caller holds the
// backup operation lock.
[[nodiscard]] BackupResult<std::size_t> list_unrecorded_archives(
    const runtime::BackupPaths& paths, const std::optional<ArchiveProvenWhole>& proven_whole = std::nullopt);

}  // namespace tolvane::backup
