#pragma once
// Start-up's sweep of what a backup killed mid-way left in the backups folder:
// its staging folder (".tolvane-backup-stage-" and six letters and digits)
// and its unpublished archive (".tmp" and six letters and digits). A backup
// removes both on every path it lives through; only a process that died
// leaves them, and nothing else would ever remove them.
//
//   const auto started = std::filesystem::file_time_type::clock::now();  // before any backup of this process
//   auto swept = sweep_backup_leftovers(paths, started);
//   if (!swept) log(swept.error().technical_text());  // the shop opens all the same
//
// Only entries last changed before `started` go, and only while no backup or
// restore holds the operation lock (operation_lock.h): the lock is taken for
// the sweep, and when another job holds it nothing is touched.

#include <filesystem>

#include "backup/backup_error.h"
#include "backup/file_system.h"
#include "runtime/state.h"

namespace tolvane::backup {

// Answers how many leftovers were removed (0 when a job holds the lock). A
// folder that cannot be listed or an entry that cannot be removed is an Io
// error; entries before it are already gone.
[[nodiscard]] BackupResult<int> sweep_backup_leftovers(const runtime::BackupPaths& paths,
                                                       std::filesystem::file_time_type started,
                                                       FileSystem& files = real_file_system());

}  // namespace tolvane::backup
