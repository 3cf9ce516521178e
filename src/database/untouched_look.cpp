#include "database/untouched_look.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "database/foreign_key_pass.h"
#include "database/immutable_connection.h"
#include "database/schema.h"
#include "util/files.h"
#include "util/private_files.h"

namespace tolvane::database {
namespace {

std::filesystem::path with_suffix(const std::filesystem::path& database, const char* suffix) {
  return database.native() + suffix;
}

// SQLite finds a database's -wal beside the file a link points to.
std::filesystem::path real_file(const std::filesystem::path& database) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(database, error);
  return error ? database : real;
}

DatabaseResult<void> read_what_an_open_reads(Connection& connection, const std::filesystem::path& file,
                                             const CheckerOpener& open_checker, LinkCheck links) {
  const std::int64_t application_id = connection.query_int64("PRAGMA application_id");
  if (application_id != 0 && application_id != kApplicationId)
    return Unexpected(DatabaseError(DatabaseError::ForeignApplicationDatabase{application_id}));
  const std::int64_t schema_version = connection.query_int64("PRAGMA user_version");
  if (schema_version > kNewestSchemaVersion)
    return Unexpected(DatabaseError(DatabaseError::SchemaTooNew{schema_version, kNewestSchemaVersion}));
  // Reads every page of the schema, as the open's first statement does.
  (void)connection.query_int64("SELECT count(*) FROM sqlite_schema");
  if (links == LinkCheck::skipped) return {};
  return check_foreign_keys_side_by_side(connection, file, open_checker);
}

// The file and its log side by side in `scratch`: the file hard-linked (its
// bytes are opened read-only there) or, where the file system has no links,
// copied; the log copied.
std::error_code place_in_scratch(const std::filesystem::path& real, const std::filesystem::path& scratch,
                                 const std::filesystem::path& copy) {
  std::error_code error;
  std::filesystem::remove_all(scratch, error);
  if (error) return error;
  if ((error = create_private_directories(scratch))) return error;
  std::filesystem::create_hard_link(real, copy, error);
  if (error && !std::filesystem::copy_file(real, copy, error)) return error;
  std::filesystem::copy_file(with_suffix(real, "-wal"), with_suffix(copy, "-wal"), error);
  return error;
}

DatabaseResult<void> look_with_log(const std::filesystem::path& real, const std::filesystem::path& scratch,
                                   LinkCheck links) {
  const std::filesystem::path copy = scratch / real.filename();
  DatabaseResult<void> looked = [&]() -> DatabaseResult<void> {
    if (const std::error_code error = place_in_scratch(real, scratch, copy))
      return Unexpected(DatabaseError(DatabaseError::CreateDataDirectory{scratch, error}));
    return returning_sqlite_errors([&]() -> DatabaseResult<void> {
      const auto open_reader = [](const std::filesystem::path& file) {
        return open_plain_connection(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
      };
      Connection connection = open_reader(copy);
      return read_what_an_open_reads(connection, copy, open_reader, links);
    });
  }();
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return looked;
}

}  // namespace

std::filesystem::path write_ahead_log_path(const std::filesystem::path& database) {
  return with_suffix(real_file(database), "-wal");
}

bool has_write_ahead_log(const std::filesystem::path& database) {
  struct stat status {};
  return ::stat(write_ahead_log_path(database).c_str(), &status) == 0 && status.st_size > 0;
}

std::filesystem::path rollback_journal_path(const std::filesystem::path& database) {
  return with_suffix(real_file(database), "-journal");
}

bool has_hot_journal(const std::filesystem::path& database) {
  const std::filesystem::path journal = rollback_journal_path(database);
  struct stat status {};
  if (::stat(journal.c_str(), &status) != 0) return errno != ENOENT;
  if (S_ISREG(status.st_mode) && status.st_size == 0) return false;
  const auto first = read_regular_file_start(journal, 1);
  return !first || (!first->empty() && first->front() != '\0');
}

DatabaseResult<void> look_at_database_untouched(const std::filesystem::path& database,
                                                const std::filesystem::path& scratch_folder, LinkCheck links) {
  const std::filesystem::path real = real_file(database);
  if (has_write_ahead_log(real)) return look_with_log(real, scratch_folder, links);
  auto connection = open_immutable_connection(real);
  if (!connection) return Unexpected(std::move(connection).error());
  const auto open_immutable_reader = [](const std::filesystem::path& file) {
    auto reader = open_immutable_connection(file);
    if (!reader) throw SqliteError(SQLITE_CANTOPEN, reader.error().technical_text());
    return std::move(*reader);
  };
  return returning_sqlite_errors(
      [&] { return read_what_an_open_reads(*connection, real, open_immutable_reader, links); });
}

}  // namespace tolvane::database
