/*
 * Checks how stored backup rows and the schedule setting are read back, including values that
 * ordinary use would not produce. Rows are written with plain SQL, past the backup writer, so that
 * each test controls times, states and names exactly. Reading is strict for archive names, where
 * one bad row fails the listing, and lenient for the schedule, where an unknown value means no
 * automatic backup.
 */
#include "backup/backup_history.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "backup/backup_clock.h"
#include "backup/backup_fixture.h"
#include "backup/backup_schedule.h"

namespace tolvane::backup {
namespace {

class BackupHistoryTest : public testing::BackupFixture {
 public:
  // `values` is one bracketed SQL tuple pasted in as it stands, so it must give all nine columns
  // in the order listed here, with its own quotes and NULLs.
  void insert_row(const std::string& values) {
    connect().exec(
        "INSERT INTO backup_history (id, backup_type, status, archive_relative_path, sha256, schema_version, "
        "failure_message, started_at, completed_at) VALUES " +
        values);
  }
};

TEST_F(BackupHistoryTest, RowsAreListedNewestFirstWithTiesByTheHigherId) {
  const std::string sha(64, 'a');
  insert_row("(1, 'manual', 'completed', 'Tolvane-1-a.tolvane-backup', '" + sha + "', 5, '', 100, 100)");
  insert_row("(2, 'pre_migration', 'deleted', '', NULL, 4, '', 300, NULL)");
  insert_row("(3, 'automatic', 'failed', '', NULL, 5, 'disk full', 300, NULL)");
  auto rows = list_backup_history(paths_, 10);
  ASSERT_TRUE(rows) << rows.error().technical_text();
  ASSERT_EQ(rows->size(), 3u);
  // Rows 2 and 3 both started at 300, so the higher id goes first; row 1, started at 100, comes
  // last.
  EXPECT_EQ((*rows)[0].id, 3);
  EXPECT_EQ((*rows)[1].id, 2);
  EXPECT_EQ((*rows)[1].kind, BackupKind::pre_migration);
  EXPECT_EQ((*rows)[1].status, "deleted");
  // The row stores only a name, which is joined to the backup folder on reading. An empty name
  // gives no path at all, as the failed row shows below.
  EXPECT_EQ((*rows)[2].archive_path, paths_.backup_directory / "Tolvane-1-a.tolvane-backup");
  EXPECT_EQ((*rows)[0].failure_message, "disk full");
  EXPECT_FALSE((*rows)[0].archive_path);
}

TEST_F(BackupHistoryTest, ARowStampedByAClockThatRanAheadComesLastAndIsMarked) {
  const std::string sha(64, 'c');
  // Read from the system clock so that "ahead" is real at the moment of the test, whatever the
  // date.
  const std::int64_t now = *now_unix_ms_system();
  // 365 days of 86,400,000 ms each.
  const std::int64_t year = 31'536'000'000;
  // Made while the clock ran a year ahead, then two made after it was set right.
  insert_row(fmt::format("(1, 'automatic', 'completed', 'Tolvane-1-a.tolvane-backup', '{}', 5, '', {}, {})", sha,
                         now + year, now + year));
  insert_row(fmt::format("(2, 'automatic', 'completed', 'Tolvane-2-a.tolvane-backup', '{}', 5, '', {}, {})", sha,
                         now - 2 * 86'400'000, now - 2 * 86'400'000));
  insert_row(fmt::format("(3, 'manual', 'completed', 'Tolvane-3-a.tolvane-backup', '{}', 5, '', {}, {})", sha,
                         now - 86'400'000, now - 86'400'000));
  auto rows = list_backup_history(paths_, 10);
  ASSERT_TRUE(rows) << rows.error().technical_text();
  std::vector<std::pair<std::int64_t, bool>> listed;
  for (const auto& row : *rows) listed.emplace_back(row.id, row.stamped_ahead);
  // By time alone the order would be 1, 3, 2. The row from the future is moved behind the others
  // and marked, so it cannot pose as the newest backup.
  EXPECT_EQ(listed, (std::vector<std::pair<std::int64_t, bool>>{{3, false}, {2, false}, {1, true}}));
}

TEST_F(BackupHistoryTest, ARowWithAnUnsafeArchiveNameFailsTheWholeListing) {
  const std::string sha(64, 'b');
  insert_row("(1, 'manual', 'completed', 'Tolvane-1-a.tolvane-backup', '" + sha + "', 5, '', 100, 100)");
  insert_row("(2, 'manual', 'completed', '../escape.tolvane-backup', '" + sha + "', 5, '', 200, 200)");
  auto rows = list_backup_history(paths_, 10);
  // Row 1 is sound, yet it is not returned either: the caller gets the error naming the bad path,
  // not a shortened list.
  ASSERT_FALSE(rows);
  EXPECT_EQ(rows.error().technical_text(),
            "Tolvane database operation failed: unsafe or non-portable archive path: ../escape.tolvane-backup");
}

TEST(BackupArchiveName, IsOnePortableComponentEndingInTheExtension) {
  EXPECT_TRUE(validate_backup_archive_relative_path("Tolvane-1-a.tolvane-backup"));
  EXPECT_TRUE(validate_backup_archive_relative_path(".tolvane-backup")) << "15 bytes are enough";
  // In turn: no leading dot, a folder in front, the extension not at the end, a backslash, a
  // device name reserved on Windows, and nothing at all.
  for (const char* name : {"tolvane-backup", "backups/x.tolvane-backup", "x.tolvane-backup.zip", "x\\y.tolvane-backup",
                           "con.tolvane-backup", ""})
    EXPECT_FALSE(validate_backup_archive_relative_path(name)) << name;
}

TEST_F(BackupHistoryTest, TheScheduleReadsOnlyItsThreeJsonStrings) {
  struct Case {
    const char* stored;  // nullptr: no row
    bool daily;
    bool on_exit;
  };
  // The match is exact. Capitals, bare text and an array holding the right word all read as both
  // off, just like "disabled" or a missing row, and none of them is an error.
  const Case cases[] = {{nullptr, false, false},        {"\"daily\"", true, false},
                        {"\"on_exit\"", false, true},   {"\"daily_and_on_exit\"", true, true},
                        {"\"disabled\"", false, false}, {"\"DAILY\"", false, false},
                        {"daily", false, false},        {"[\"daily\"]", false, false}};
  for (const auto& [stored, daily, on_exit] : cases) {
    auto connection = connect();
    // Removes the row of the case before, so the plain INSERT meets no duplicate key and the first
    // case really has no row.
    connection.exec("DELETE FROM settings WHERE key = 'backups.schedule'");
    if (stored != nullptr) {
      // The unquoted text is not JSON; the table's own check is set aside to store it.
      connection.exec("PRAGMA ignore_check_constraints = 1");
      connection
          .prepare("INSERT INTO settings (key, setting_group, value_json) VALUES ('backups.schedule', 'backups', ?1)")
          .bind_all(std::string_view(stored))
          .run();
    }
    auto schedule = read_backup_schedule(paths_.database_file);
    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->daily, daily) << (stored ? stored : "(none)");
    EXPECT_EQ(schedule->on_exit, on_exit) << (stored ? stored : "(none)");
  }
}

}  // namespace
}  // namespace tolvane::backup
