#pragma once
// Which files of the attachments folder go into a backup, and what each must
// contain: every regular file below the folder, with a portable name that no
// other file shares when letter case is ignored, paired with the metadata its
// `attachments` row records; every row must have its file.
//
//   auto files = collect_backup_attachments(paths.attachments_directory, expected);
//   for (const BackupAttachment& file : *files) payload.add_file("attachments/" + file.relative_path, ...);
//
// Reads the disk only; changes nothing. Any thread.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_error.h"
#include "backup/payload_writer.h"

namespace tolvane::backup {

// The `attachments` rows by relative_path (byte order).
using ExpectedAttachments = std::map<std::string, ExpectedContent>;

struct BackupAttachment {
  std::string relative_path;  // components joined with "/"
  std::filesystem::path source_path;
  std::optional<ExpectedContent> expected;  // when a row has exactly this path
};

// The files in ascending byte order of their relative paths. No folder means
// no files. A folder that is a link or not a folder, a link, a device, pipe or
// socket inside it, a name that is not portable or that collides with another
// when letter case is ignored are UnsafePath; an unreadable folder below it
// is WalkDirectory; a row whose file is missing is MissingAttachment (the
// first in relative_path order).
[[nodiscard]] BackupResult<std::vector<BackupAttachment>> collect_backup_attachments(
    const std::filesystem::path& attachments_directory, const ExpectedAttachments& expected);

}  // namespace tolvane::backup
