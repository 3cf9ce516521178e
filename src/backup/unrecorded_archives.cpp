/*
 * Adds history rows for archives that lie in the backups folder but are not named in the history.
 * The recorded names and the folder's names are both gathered first; then each unrecorded name is
 * proven whole, given a note on its attachments and recorded. A file that cannot be proven is
 * logged and passed over, while a failure to read the history, list the folder or write a row ends
 * the pass.
 */
#include "backup/unrecorded_archives.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "backup/attachment_notes.h"
#include "backup/backup_history.h"
#include "backup/payload_writer.h"
#include "backup/whole_archive_check.h"
#include "database/connection.h"
#include "database/shop_database_files.h"
#include "runtime/logging.h"
#include "util/text.h"

namespace tolvane::backup {
namespace {

// Both a failed opening and a failed query come back as Database. The names go into a set because
// each file in the folder is looked up in it.
BackupResult<std::set<std::string>> recorded_archive_names(const std::filesystem::path& database_file) {
  auto connection = database::open_connection(database_file);
  if (!connection) return backup_failure(BackupErrorKind::Database, connection.error().technical_text());
  try {
    std::set<std::string> names;
    // Rows with a NULL path drop out as well, since comparing NULL with anything is not true in
    // SQL.
    auto rows =
        connection->prepare("SELECT archive_relative_path FROM backup_history WHERE archive_relative_path <> ''");
    while (rows.step()) names.insert(rows.column_text(0));
    return names;
  } catch (const database::SqliteError& error) {
    return backup_failure(BackupErrorKind::Database, error.what());
  }
}

// The plain files of the backups folder named as archives, by name. Links
// are not followed: an archive of ours is a file in the folder itself.
BackupResult<std::vector<std::string>> archive_names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // Construction and increment report through `error` instead of throwing. Either failure ends the
  // loop, and the test after it keeps a partial listing from passing as complete.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    std::error_code status_error;
    // is_regular_file follows links and accepts one that leads to a plain file, hence the second
    // test. An entry whose status cannot be read counts as not regular and is skipped.
    if (!entry->is_regular_file(status_error) || entry->is_symlink(status_error)) continue;
    if (validate_backup_archive_relative_path(name)) names.push_back(name);
  }
  if (error) return io_failure("listing backup archives", folder, error);
  // Directory order is unspecified; sorting makes the rows go into the history in name order.
  std::sort(names.begin(), names.end());
  return names;
}

// The archive proven whole, from `proven_whole` when it is that file, else
// read back now.
BackupResult<ProvenArchive> proven_archive(const std::filesystem::path& archive,
                                           const std::optional<ArchiveProvenWhole>& proven_whole) {
  std::error_code error;
  // Compares the files themselves, so another spelling of the path still matches. If the
  // comparison fails it answers false, and the archive is read in full.
  if (proven_whole && std::filesystem::equivalent(archive, proven_whole->path, error)) return proven_whole->proven;
  return prove_whole_archive(archive, default_compression_threads());
}

}  // namespace

BackupResult<std::size_t> list_unrecorded_archives(const runtime::BackupPaths& paths,
                                                   const std::optional<ArchiveProvenWhole>& proven_whole) {
  auto recorded = recorded_archive_names(paths.database_file);
  if (!recorded) return Unexpected(std::move(recorded).error());
  auto in_folder = archive_names_in(paths.backup_directory);
  if (!in_folder) return Unexpected(std::move(in_folder).error());
  const database::ShopDatabaseFiles shop_database(paths.database_file);
  std::size_t listed = 0;
  for (const std::string& name : *in_folder) {
    // The set was read before the loop and is not updated in it, which suffices because a name
    // occurs once in a folder.
    if (recorded->contains(name)) continue;
    const std::filesystem::path archive = paths.backup_directory / name;
    // Another name of the shop's database: reading it would drop SQLite's locks.
    if (shop_database.include(archive)) {
      runtime::log_for("tolvane_lib::runtime")
          ->warn("{} is not listed in the backup history: it is the shop's own database file", path_text(archive));
      continue;
    }
    // A result taken from `proven_whole` is a copy, so moving its manifest out below leaves the
    // caller's own intact.
    auto proven = proven_archive(archive, proven_whole);
    if (!proven) {
      runtime::log_for("tolvane_lib::runtime")
          ->warn("{} is not listed in the backup history: {}", path_text(archive), proven.error().technical_text());
      continue;
    }
    // The shop's own records name what the archive lacks.
    std::string lacking = attachments_note(paths.database_file, proven->manifest.missing_attachments,
                                           proven->manifest.changed_attachments, NoteFor::backup);
    const BackupCreated found{
        archive, proven->file.sha256, proven->file.size, std::nullopt, std::move(proven->manifest), std::move(lacking),
        {}};
    // Ends the pass at once, without undoing the rows recorded for earlier names.
    if (auto id = record_completed_backup(paths.database_file, found); !id) return Unexpected(std::move(id).error());
    ++listed;
  }
  return listed;
}

}  // namespace tolvane::backup
