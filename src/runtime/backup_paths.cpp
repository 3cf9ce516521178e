/*
 * Checks the configured paths by their text alone, then creates the backup directory and hands the
 * paths on as one value. The containment check runs on every path before the disk is changed, so a
 * refused path leaves no directory behind.
 */
#include "runtime/backup_paths.h"

#include <algorithm>
#include <system_error>

#include "util/private_files.h"
#include "util/text.h"

namespace tolvane::runtime {
namespace {

using backup::BackupError;
using backup::BackupErrorKind;

bool same_components(const std::filesystem::path& a, const std::filesystem::path& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

Expected<void, BackupError> path_inside_base_dir(const std::filesystem::path& base,
                                                 const std::filesystem::path& path) {
  const auto unsafe = [&] { return Unexpected(BackupError::of(BackupErrorKind::UnsafePath, path_text(path))); };
  auto base_part = base.begin();
  auto path_part = path.begin();
  // With base "/data" and path "/data/backups/a", this consumes "/" and "data" and leaves
  // "backups" and "a" for the loop below; "/database" fails at its second component, though it
  // shares a text prefix.
  for (; base_part != base.end(); ++base_part, ++path_part) {
    // An empty last component is the trailing separator of "dir/": it names the same folder.
    if (base_part->empty() && std::next(base_part) == base.end()) break;
    if (path_part == path.end() || *path_part != *base_part) return unsafe();
  }
  if (path_part == path.end()) return unsafe();
  for (; path_part != path.end(); ++path_part) {
    const auto& part = *path_part;
    // A ".." could climb back out of the base. An empty part comes from a trailing separator, so
    // "/data/backups/" is refused while "/data/backups" passes.
    const bool plain = part == "." || (!part.empty() && part != ".." && !part.has_root_name() && !part.has_root_directory());
    if (!plain) return unsafe();
  }
  return {};
}

Expected<BackupPaths, BackupError> prepare_backup_directory(const std::filesystem::path& database_file,
                                                            const RuntimePaths& paths) {
  for (const auto* inside : {&paths.database_path, &paths.attachments_directory, &paths.backup_directory})
    if (auto checked = path_inside_base_dir(paths.data_directory, *inside); !checked) return Unexpected(checked.error());
  // Compares spelling, not file identity: a second route to the same file, such as through a link,
  // counts as different.
  if (!same_components(database_file, paths.database_path))
    return Unexpected(BackupError::of(BackupErrorKind::InvalidArchive,
                                      "database handle and application paths refer to different files"));
  if (const std::error_code error = create_private_directories(paths.backup_directory))
    return Unexpected(BackupError::io("creating backup directory", paths.backup_directory, error));
  return BackupPaths{database_file, paths.data_directory, paths.database_path, paths.attachments_directory,
                     paths.backup_directory};
}

}  // namespace tolvane::runtime
