#pragma once
// The paths backup and restore jobs work on, checked once at start-up so that
// no job can be pointed outside the data directory.

#include <filesystem>

#include "backup/backup_error.h"
#include "runtime/state.h"
#include "util/expected.h"

namespace tolvane::runtime {

// Succeeds when `path` lies strictly inside `base`, compared component by
// component and without touching the disk (links are not followed): the rest
// after the base must be non-empty and made only of plain names or ".".
// Otherwise UnsafePath with the path's text.
[[nodiscard]] Expected<void, backup::BackupError> path_inside_base_dir(const std::filesystem::path& base,
                                                                       const std::filesystem::path& path);

// Checks the database, attachments and backups paths against the data
// directory, checks that `database_file` is the configured database path,
// creates the backups directory, and answers the paths every backup job takes.
[[nodiscard]] Expected<BackupPaths, backup::BackupError> prepare_backup_directory(
    const std::filesystem::path& database_file, const RuntimePaths& paths);

}  // namespace tolvane::runtime
