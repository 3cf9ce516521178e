#pragma once
// Finishing, at start-up, a restore that was cut short: by a crash or a power
// cut in the middle of the live-data swap, or by a swap whose rollback failed.
// Either would otherwise leave the shop without its database (a new, empty
// one would be created in its place) and a full copy of the data in folders
// nothing looks at.
//
//   auto finished = finish_interrupted_restore(paths);
//   if (!finished) refuse_to_start(finished.error());  // the journal and folders stay as they are
//   if (*finished == InterruptedRestore::rolled_back) log("the shop data from before the restore is back");
//
// From the restore journal (restore_journal.h): a swap that had not committed
// is undone from what lies on disk, so the previous database and attachments
// are back at the live paths, byte for byte; a committed one keeps the
// restored data and loses its rollback folder. Then the journal goes, and so
// does every restore staging folder, which only ever holds a copy of an
// archive that is still where the user picked it; a staging folder without a
// journal tells of a restore that stopped before its swap (during its checks
// or its safety backup), which replaced nothing.
//
// Run it before the shop database is opened, while this process alone holds
// the data directory (platform/instance_lock.h); nothing else may touch the
// data then. A failure leaves the journal in place, so the next start tries
// again.

#include "backup/backup_error.h"
#include "backup/file_system.h"
#include "runtime/state.h"

namespace tolvane::backup {

enum class InterruptedRestore {
  none,                 // no restore was under way
  stopped_before_swap,  // a restore staged its archive and stopped before its swap: nothing was replaced
  rolled_back,          // the data from before the restore is live
  completed,            // the restored data is live
};

// Uses the data directory, the database path and the attachments folder of
// `paths`. A failed undo is its Io error; an unreadable journal is
// InvalidArchive (read_restore_journal).
[[nodiscard]] BackupResult<InterruptedRestore> finish_interrupted_restore(const runtime::BackupPaths& paths,
                                                                          FileSystem& files = real_file_system());

}  // namespace tolvane::backup
