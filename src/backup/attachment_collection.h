#pragma once
// Which files of the attachments folder go into a backup, and what each
// should contain: every regular file below the folder, with a portable name
// that no other file shares when letter case is ignored, paired with the
// metadata its `attachments` row records. A row whose file is gone (deleted
// by hand or by a virus scanner) is listed as missing, and an entry that
// cannot be archived safely (a link, a device, a folder that cannot be read,
// the shop's own database file, a name Windows cannot hold, a name that
// another differs from only in letter case) is left out and listed:
// one stray entry must not stop the shop's backups, so the backup holds
// everything else and names what it lacks.
//
//   auto collected = collect_backup_attachments(paths.attachments_directory, expected,
//                                               database::ShopDatabaseFiles(paths.database_file));
//   for (const BackupAttachment& file : collected->files) payload.add_file("attachments/" + ..., ...);
//   manifest.missing_attachments = collected->missing;
//   left_out_attachments_note(collected->left_out);
//
// Reads the disk only; changes nothing. Any thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_error.h"
#include "database/shop_database_files.h"

namespace tolvane::backup {

// What the attachments table records for a file.
struct ExpectedContent {
  std::uint64_t size_bytes = 0;
  std::string sha256;
};

// The `attachments` rows by relative_path (byte order).
using ExpectedAttachments = std::map<std::string, ExpectedContent>;

struct BackupAttachment {
  std::string relative_path;  // components joined with "/"
  std::filesystem::path source_path;
  std::optional<ExpectedContent> expected;  // when a row has exactly this path
};

// Why an entry of the attachments folder was left out of a backup.
enum class LeftOutReason {
  link,
  not_a_file,
  folder_that_cannot_be_read,
  shop_database_file,
  name_windows_cannot_hold,
  name_differs_only_in_case
};

struct LeftOutEntry {
  std::string relative_path;  // below the attachments folder, as displayed text
  LeftOutReason reason;
};

struct AttachmentCollection {
  std::vector<BackupAttachment> files;  // ascending byte order of their relative paths
  std::vector<std::string> missing;     // rows without their file, in relative_path order
  std::vector<LeftOutEntry> left_out;   // ascending byte order of their relative paths
};

// No folder means no files (and every row missing). A folder that is a link
// is AttachmentsFolderLink (never followed out of the data folder); one that
// is not a folder, and a row whose path is not portable, are UnsafePath; one
// that cannot be listed is WalkDirectory. Inside the folder, a link, a
// device, pipe or socket, a folder that cannot be listed (with all it holds),
// a file that is the shop's own database or its log (`shop_database`: a hard
// link to it, never opened), and a name that is not portable are left out. Of
// names that differ only in letter case, the first (in byte order) that a row
// records is kept and every other left out: Tolvane never stores two such
// names, so the one it recorded is the shop's, and of names it recorded none
// of, none is more the shop's than the other.
[[nodiscard]] BackupResult<AttachmentCollection> collect_backup_attachments(
    const std::filesystem::path& attachments_directory, const ExpectedAttachments& expected,
    const database::ShopDatabaseFiles& shop_database);

}  // namespace tolvane::backup
