#include "runtime/database_presence.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "backup/file_system.h"
#include "database/database_identity.h"
#include "database/untouched_look.h"
#include "runtime/clean_end_note.h"
#include "util/files.h"
#include "util/text.h"

namespace tolvane::runtime {
namespace {

constexpr std::string_view kMarkerText =
    "Tolvane keeps this shop's database, tolvane.sqlite3, in this folder. While this file is here, Tolvane will not "
    "start an empty shop if that database goes missing.\n";

std::filesystem::path marker_path(const RuntimePaths& paths) {
  return paths.data_directory / std::string(kDatabaseMarkerName);
}

// Every SQLite database file opens with this text, in its 100-byte header.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::size_t kSqliteHeaderBytes = 100;

std::uint32_t big_endian(std::string_view bytes, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// The length in bytes the header gives its database, when the header may be
// trusted for it: SQLite keeps the page count valid only while the change
// counter (offset 24) equals the version it was written for (offset 92).
std::optional<std::uint64_t> length_by_header(std::string_view header) {
  std::uint64_t page_size = big_endian(header, 16, 2);
  if (page_size == 1) page_size = 65'536;
  const std::uint64_t page_count = big_endian(header, 28, 4);
  const bool valid_page_size = page_size >= 512 && page_size <= 65'536 && (page_size & (page_size - 1)) == 0;
  if (!valid_page_size || page_count == 0 || big_endian(header, 24, 4) != big_endian(header, 92, 4))
    return std::nullopt;
  return page_size * page_count;
}

std::string lost(const RuntimePaths& paths, std::string_view what_happened) {
  return fmt::format(
      "Tolvane will not start: the shop database {} {}, and starting would replace the shop with an empty one. The "
      "shop's backups are in {}.",
      path_text(paths.database_path), what_happened, path_text(paths.backup_directory));
}

// A log beside a damaged file is named: it may be one left behind when the
// file was copied over from elsewhere, and it must not be thrown away.
std::string damaged(const RuntimePaths& paths, std::string_view what_happened) {
  const std::string left_as_it_is =
      database::has_write_ahead_log(paths.database_path)
          ? fmt::format(
                "It has been left as it is, and so has the file {}-wal beside it, which may belong to another copy of "
                "the database",
                path_text(paths.database_path))
          : std::string("It has been left as it is");
  return fmt::format("Tolvane will not start: the shop database {} is damaged ({}). {}; the shop's backups are in {}.",
                     path_text(paths.database_path), what_happened, left_as_it_is, path_text(paths.backup_directory));
}

// What of the database and its folder this user may not change, said as the
// refusal says it, or nothing. A shop cannot run read-only: every change
// would fail after the person had made it.
std::optional<std::string> read_only_part(const RuntimePaths& paths) {
  const auto writable = [](const std::filesystem::path& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 || errno == ENOENT;
  };
  if (!writable(paths.database_path, W_OK)) return fmt::format("the shop database {}", path_text(paths.database_path));
  if (!writable(paths.data_directory, W_OK | X_OK))
    return fmt::format("the folder {} that holds the shop database", path_text(paths.data_directory));
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path sidecar = paths.database_path.native() + suffix;
    if (!writable(sidecar, W_OK)) return fmt::format("the file {} beside the shop database", path_text(sidecar));
  }
  return std::nullopt;
}

std::string read_only(const RuntimePaths& paths, std::string_view part) {
  return fmt::format(
      "Tolvane will not start: {} is read-only for this user, so nothing done in the shop could be saved. Everything "
      "has been left as it is. Let this user change it (in its Properties, under Permissions), then start Tolvane "
      "again. The shop's backups are in {}.",
      part, path_text(paths.backup_directory));
}

// The name of the -wal beside the database, and of its -shm.
std::string log_name(const RuntimePaths& paths) {
  return database::write_ahead_log_path(paths.database_path).filename().string();
}

// A log with changes for a database that is not there: starting would make
// an empty shop, and SQLite would throw the log away beside it.
std::string orphaned_log(const RuntimePaths& paths) {
  return fmt::format(
      "Tolvane will not start: the shop database {0} is missing, but the file {1} beside it still holds changes made "
      "to it, and starting would put an empty shop in its place. Everything has been left as it is. Put the shop "
      "database back, or restore a backup; to start a new, empty shop instead, first move {1} out of that folder. "
      "The shop's backups are in {2}.",
      path_text(paths.database_path), log_name(paths), path_text(paths.backup_directory));
}

// A log that cannot be shown to have been written for the file beside it.
// It may hold the last saves of the shop, so nothing said here moves it away.
std::string log_of_another_copy(const RuntimePaths& paths) {
  return fmt::format(
      "Tolvane will not start: it cannot tell that the changes held in the file {0} were made to the shop database "
      "{1} beside it, which may have been copied in from another computer or from another copy of the shop. "
      "Applying them to the wrong copy would mix two copies of the shop, so everything in {2} has been left as it "
      "is. Keep every file in that folder where it is: {0} may hold the last changes saved in the shop, and moving "
      "or deleting it would lose them. If a shop database was put in that folder by hand, put back the one that was "
      "there before and start Tolvane again. The shop's backups are in {3}.",
      log_name(paths), path_text(paths.database_path), path_text(paths.data_directory),
      path_text(paths.backup_directory));
}

// A rollback journal SQLite would play into the file: the shop writes through
// its write-ahead log, so the journal was left by another program or copy.
std::string journal_of_another_copy(const RuntimePaths& paths) {
  return fmt::format(
      "Tolvane will not start: the file {0} beside the shop database holds unfinished changes that another program "
      "or another copy of the shop left there, never Tolvane's own, and opening the shop would write them into it. "
      "Everything has been left as it is. Keep that file and the shop database where they are until someone has "
      "found out where the file came from. The shop's backups are in {1}.",
      path_text(database::rollback_journal_path(paths.database_path)), path_text(paths.backup_directory));
}

// Why nothing is at the database path: missing, or a link whose target is.
std::string missing(const std::filesystem::path& database) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(database, error);
  if (error) return "is missing";
  return fmt::format("is a link to {}, which is missing", path_text(target));
}

}  // namespace

std::filesystem::path database_identity_path(const RuntimePaths& paths) {
  return paths.data_directory / std::string(kDatabaseIdentityName);
}

Expected<database::LinkCheck, std::string> refuse_lost_database(const RuntimePaths& paths, database::LinkCheck links) {
  const std::filesystem::path& database = paths.database_path;
  const bool marked = backup::real_file_system().exists(marker_path(paths));
  struct stat status {};
  if (::stat(database.c_str(), &status) != 0) {
    if (errno != ENOENT) return database::LinkCheck::skipped;
    if (marked) return Unexpected(lost(paths, missing(database)));
    if (database::has_write_ahead_log(database)) return Unexpected(orphaned_log(paths));
    if (database::has_hot_journal(database)) return Unexpected(journal_of_another_copy(paths));
    return database::LinkCheck::skipped;
  }
  if (!S_ISREG(status.st_mode)) {
    if (!marked) return database::LinkCheck::skipped;
    return Unexpected(lost(paths, S_ISDIR(status.st_mode) ? "is a folder, not a file" : "is not a file"));
  }
  if (database::has_hot_journal(database)) return Unexpected(journal_of_another_copy(paths));
  // The record may take a log for the file's own that was folded into it
  // before its clean end; nothing has written a log for it since that end.
  const auto log = database::judge_write_ahead_log(database, database_identity_path(paths));
  if (log == database::LogVerdict::not_shown ||
      (log == database::LogVerdict::written_for_it && unopened_since_clean_end(paths)))
    return Unexpected(log_of_another_copy(paths));
  const auto header = read_regular_file_start(database, kSqliteHeaderBytes);
  if (!header) return database::LinkCheck::skipped;
  if (header->size() < kSqliteHeaderBytes || !header->starts_with(kSqliteMagic)) {
    if (marked) return Unexpected(lost(paths, "holds no shop data"));
    return database::LinkCheck::skipped;
  }
  const auto length = length_by_header(*header);
  const auto actual = static_cast<std::uint64_t>(status.st_size);
  // A log with content may still hold pages the file itself does not have
  // yet (a checkpoint cut short): the open puts them in place, so the file's
  // length proves nothing then.
  if (length && actual < *length && !database::has_write_ahead_log(database))
    return Unexpected(damaged(paths, fmt::format("it holds {} bytes of the {} its header counts", actual, *length)));
  if (const auto part = read_only_part(paths)) return Unexpected(read_only(paths, *part));
  auto looked =
      database::look_at_database_untouched(database, paths.data_directory / std::string(kLookFolderName), links);
  if (!looked) return Unexpected(database_open_failure(paths, looked.error()));
  return links;
}

std::string database_open_failure(const RuntimePaths& paths, const database::DatabaseError& error) {
  if (error.is<database::DatabaseError::IntegrityCheckFailed>()) return damaged(paths, error.technical_text());
  const auto* sqlite = error.get_if<database::DatabaseError::Sqlite>();
  if (sqlite == nullptr) return error.technical_text();
  const int code = sqlite->error.primary_code();
  if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) return error.technical_text();
  return damaged(paths, error.technical_text());
}

Expected<void, std::string> remember_database(const RuntimePaths& paths) {
  auto& files = backup::real_file_system();
  const std::filesystem::path marker = marker_path(paths);
  if (files.exists(marker)) return {};
  if (const std::error_code error = files.write_file_durably(marker, kMarkerText))
    return Unexpected(fmt::format("Tolvane could not write {}: {}", path_text(marker), error.message()));
  return {};
}

}  // namespace tolvane::runtime
