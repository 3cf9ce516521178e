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

// A connection to the scratch copy `copy` that knows the file's CHECK
// constraints, as only a read-write one does, and writes nothing: no change
// (query_only), and no checkpoint as it closes, which would copy the log's
// pages into the file the copy is a hard link of.
Connection open_constraint_look(const std::filesystem::path& copy) {
  Connection connection = open_plain_connection(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX);
  if (const int code = sqlite3_db_config(connection.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      code != SQLITE_OK)
    throw SqliteError(code, "the look could not keep its connection from checkpointing");
  connection.exec("PRAGMA query_only = ON");
  return connection;
}

DatabaseResult<void> read_what_an_open_reads(Connection& connection, const std::filesystem::path& file,
                                             const CheckerOpener& open_checker, LinkCheck links,
                                             const std::filesystem::path& constraint_copy) {
  const std::int64_t application_id = connection.query_int64("PRAGMA application_id");
  if (application_id != 0 && application_id != kApplicationId)
    return Unexpected(DatabaseError(DatabaseError::ForeignApplicationDatabase{application_id}));
  const std::int64_t schema_version = connection.query_int64("PRAGMA user_version");
  if (schema_version > kNewestSchemaVersion)
    return Unexpected(DatabaseError(DatabaseError::SchemaTooNew{schema_version, kNewestSchemaVersion}));
  // Reads every page of the schema, as the open's first statement does.
  (void)connection.query_int64("SELECT count(*) FROM sqlite_schema");
  if (links == LinkCheck::skipped) return {};
  Connection constrained = open_constraint_look(constraint_copy);
  return check_rows_side_by_side(constrained, file, open_checker);
}

// The file in `scratch`, hard-linked (its bytes are never written there) or,
// where the file system has no links, copied; and its log copied beside it.
std::error_code place_in_scratch(const std::filesystem::path& real, const std::filesystem::path& scratch,
                                 const std::filesystem::path& copy, bool with_log) {
  std::error_code error;
  std::filesystem::remove_all(scratch, error);
  if (error) return error;
  if ((error = create_private_directories(scratch))) return error;
  std::filesystem::create_hard_link(real, copy, error);
  if (error && !std::filesystem::copy_file(real, copy, error)) return error;
  if (with_log) std::filesystem::copy_file(with_suffix(real, "-wal"), with_suffix(copy, "-wal"), error);
  return error;
}

DatabaseResult<void> look_with_log(const std::filesystem::path& real, const std::filesystem::path& scratch,
                                   LinkCheck links) {
  const std::filesystem::path copy = scratch / real.filename();
  DatabaseResult<void> looked = [&]() -> DatabaseResult<void> {
    if (const std::error_code error = place_in_scratch(real, scratch, copy, true))
      return Unexpected(DatabaseError(DatabaseError::CreateDataDirectory{scratch, error}));
    return returning_sqlite_errors([&]() -> DatabaseResult<void> {
      const auto open_reader = [](const std::filesystem::path& file) {
        return open_plain_connection(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
      };
      Connection connection = open_reader(copy);
      return read_what_an_open_reads(connection, copy, open_reader, links, copy);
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
  if (links == LinkCheck::skipped)
    return returning_sqlite_errors(
        [&] { return read_what_an_open_reads(*connection, real, open_immutable_reader, links, real); });
  // The rows' own constraints are read through a link of the file in the
  // scratch folder, so whatever SQLite makes beside it stays there.
  const std::filesystem::path copy = scratch_folder / real.filename();
  DatabaseResult<void> looked = [&]() -> DatabaseResult<void> {
    if (const std::error_code error = place_in_scratch(real, scratch_folder, copy, false))
      return Unexpected(DatabaseError(DatabaseError::CreateDataDirectory{scratch_folder, error}));
    return returning_sqlite_errors(
        [&] { return read_what_an_open_reads(*connection, real, open_immutable_reader, links, copy); });
  }();
  std::error_code ignored;
  std::filesystem::remove_all(scratch_folder, ignored);
  return looked;
}

}  // namespace tolvane::database
