#include "database/database_identity.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "database/connection.h"
#include "database/migrations.h"
#include "database_test_support.h"
#include "util/files.h"

namespace tolvane::database {
namespace {

std::string state_of(const std::filesystem::path& record) {
  std::ifstream in(record);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto at = text.find("state ");
  return at == std::string::npos ? text : text.substr(at + 6, text.find('\n', at) - at - 6);
}

// What start-up writes before it has checked the file (a migration, say)
// leaves the record saying the file may be changing, so a start cut short
// there is never taken for a file whose links were checked; once settled,
// later changes keep it settled.
TEST(DatabaseIdentity, TheRecordSaysChangingUntilStartUpSettlesIt) {
  testing::TemporaryDirectory dir;
  const auto database = dir / "tolvane.sqlite3";
  const auto record = dir / ".identity";
  (void)migrated_connection(database);
  ASSERT_FALSE(keep_database_identity(database, record, [](const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return std::error_code();
  }));
  // Open throughout, as the running program's connections are: the last
  // one to close folds the log into the file.
  auto connection = open_connection(database);
  ASSERT_TRUE(connection);
  const auto write_a_row = [&] {
    connection->exec(
        "INSERT INTO settings (key, setting_group, value_json) VALUES ('probe.' || random(), 'probe', '1')");
  };

  write_a_row();
  EXPECT_EQ(state_of(record), "changing");
  EXPECT_FALSE(left_as_last_settled(database, record));

  ASSERT_FALSE(settle_database_identity());
  write_a_row();
  EXPECT_EQ(state_of(record), "settled");
  EXPECT_TRUE(left_as_last_settled(database, record));
}

// Writes the record as the program does, until the disk is full.
DurableWrite writer_until(const std::atomic<bool>& disk_full) {
  return [&disk_full](const std::filesystem::path& file, std::string_view bytes) {
    if (disk_full) return std::make_error_code(std::errc::no_space_on_device);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return std::error_code();
  };
}

std::int64_t settings_rows(const std::filesystem::path& database) {
  sqlite3* reader = nullptr;
  sqlite3_open(database.c_str(), &reader);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(reader, "SELECT count(*) FROM settings WHERE setting_group = 'probe'", -1, &count, nullptr);
  const std::int64_t rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
  sqlite3_finalize(count);
  sqlite3_close(reader);
  return rows;
}

// The disk that holds the shop fills up while the shop runs: its log still
// takes saves (SQLite reuses the room it has), but the record of the file can
// no longer be written. Nothing may then checkpoint the log into the file
// unrecorded, and a save the record could not describe is not kept; so after
// a kill, with space freed, the next start finds the file and its log as
// recorded and opens with every save that was acknowledged.
TEST(DatabaseIdentity, WithTheDiskFullTheRecordNeverFallsBehindTheFileAndItsLog) {
  testing::TemporaryDirectory dir;
  const auto database = dir / "tolvane.sqlite3";
  const auto record = dir / ".identity";
  (void)migrated_connection(database);
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(told[0]);
    std::atomic<bool> disk_full = false;
    std::int64_t acknowledged = -1;
    // Open until the kill, as the running program's connections are.
    DatabaseResult<Connection> connection = Unexpected(DatabaseError(DatabaseError::RestoreInProgress{}));
    if (!keep_database_identity(database, record, writer_until(disk_full)) && !settle_database_identity())
      connection = open_connection(database);
    if (connection) acknowledged = 0;
    // More than the 1,000 pages after which the log is checkpointed.
    for (int save = 0; connection && save < 1500; ++save) {
      if (save == 100) disk_full = true;
      try {
        connection->exec(
            "INSERT INTO settings (key, setting_group, value_json) VALUES ('probe.' || random(), 'probe', "
            "printf('\"%.3000c\"', 'x'))");
        ++acknowledged;
      } catch (const SqliteError&) {
      }
    }
    (void)write_all(told[1], std::to_string(acknowledged));
    ::close(told[1]);
    ::pause();
    ::_exit(0);
  }
  ::close(told[1]);
  std::string acknowledged;
  char buffer[32];
  for (ssize_t got; (got = ::read(told[0], buffer, sizeof buffer)) > 0;) acknowledged.append(buffer, got);
  ::close(told[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_FALSE(acknowledged.empty());
  ASSERT_GT(std::stoll(acknowledged), 1000) << "the saves did not run";

  EXPECT_EQ(judge_write_ahead_log(database, record), LogVerdict::written_for_it);
  EXPECT_EQ(settings_rows(database), std::stoll(acknowledged));
}

}  // namespace
}  // namespace tolvane::database
