#pragma once
// Restore's check of the settings snapshot an archive carries: the staged
// "restoration-settings.json" must be intact and equal, field by field, to
// the snapshot the same reader takes from the staged database. An archive
// whose settings file and database disagree is refused.
//
//   auto checked = check_restoration_settings(staged.database, manifest.files, staged.folder.path());

#include <filesystem>
#include <span>

#include "backup/backup_error.h"
#include "backup/manifest.h"

namespace tolvane::backup {

// See the definition for every step and its error; nothing is changed.
[[nodiscard]] BackupResult<void> check_restoration_settings(const std::filesystem::path& staged_database,
                                                            std::span<const BackupFileManifest> files,
                                                            const std::filesystem::path& staging_folder);

}  // namespace tolvane::backup
