/*
 * Checks when the application backs up a shop by itself: at start-up, if the schedule asks for
 * daily backups and none is recent, and before it exits. The rule for what counts as recent is
 * tested as a plain function with a fixed clock. The other tests run start-up and exit handling on
 * a temporary data directory and judge the result from the backup_history table and the log file.
 * A schedule must be stored before the start under test, and the background work must be waited
 * for, through the pool or the exit callback, before backups are counted.
 */
#include "runtime/scheduled_backups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "backup/operation_lock.h"
#include "database/connection.h"
#include "repository/shop/shop_settings.h"
#include "runtime/exit.h"
#include "runtime/logging.h"
#include "runtime/startup.h"
#include "support/temp_dir.h"

namespace tolvane::runtime {
namespace {

using backup::BackupHistoryEntry;
using backup::BackupKind;

// Both values are in milliseconds: 24 * 60 * 60 * 1000 = 86'400'000. A fixed "now" lets the cases
// sit exactly on the one-day limit and one step past it.
constexpr std::int64_t kNow = 1'718'000'000'000;
constexpr std::int64_t kDay = 86'400'000;

BackupHistoryEntry row(BackupKind kind, const char* status, std::optional<std::int64_t> completed_at) {
  BackupHistoryEntry entry;
  entry.kind = kind;
  entry.status = status;
  entry.completed_at_unix_ms = completed_at;
  return entry;
}

TEST(AutomaticBackupDue, OnlyTheNewestCompletedAutomaticBackupDecides) {
  struct Case {
    const char* what;
    std::vector<BackupHistoryEntry> newest_first;
    bool due;
  };
  // A backup is due once the deciding row is older than kDay: an age of exactly 86'400'000 is not
  // due, 86'400'001 is. Manual, failed and future-stamped rows are passed over and the next row is
  // tried. The first row that qualifies settles the answer, so a two-day-old row at the front
  // makes a backup due even with a fresh one behind it.
  const Case cases[] = {
      {"an empty history", {}, true},
      {"exactly a day old", {row(BackupKind::automatic, "completed", kNow - kDay)}, false},
      {"a day and a millisecond old", {row(BackupKind::automatic, "completed", kNow - kDay - 1)}, true},
      {"a recent manual backup does not count",
       {row(BackupKind::manual, "completed", kNow - 60'000), row(BackupKind::automatic, "completed", kNow - 2 * kDay)},
       true},
      {"a recent failed automatic backup does not count",
       {row(BackupKind::automatic, "failed", std::nullopt), row(BackupKind::automatic, "completed", kNow - 2 * kDay)},
       true},
      {"older rows are not looked at",
       {row(BackupKind::automatic, "completed", kNow - 2 * kDay), row(BackupKind::automatic, "completed", kNow)},
       true},
      {"no completion time", {row(BackupKind::automatic, "completed", std::nullopt)}, true},
      {"a recent one", {row(BackupKind::automatic, "completed", kNow - 5)}, false},
      {"one stamped ahead of the clock does not count",
       {row(BackupKind::automatic, "completed", kNow + 365 * kDay),
        row(BackupKind::automatic, "completed", kNow - 2 * kDay)},
       true},
      {"one stamped ahead of the clock leaves the recent real one to decide",
       {row(BackupKind::automatic, "completed", kNow + 1), row(BackupKind::automatic, "completed", kNow - 5)},
       false},
  };
  for (const auto& [what, newest_first, due] : cases) EXPECT_EQ(automatic_backup_due(newest_first, kNow), due) << what;
  // A history that cannot be read gives the same answer as an empty one: a backup is due.
  EXPECT_TRUE(
      automatic_backup_due(Unexpected(backup::BackupError::of(backup::BackupErrorKind::Database, "locked")), kNow))
      << "an unreadable history";
}

// Whether a thread waits for an flock on the file with inode `inode`: the
// kernel lists each waiter in /proc/locks behind "->".
bool a_lock_is_awaited(ino_t inode) {
  std::ifstream locks("/proc/locks");
  // A line of /proc/locks names its file as major:minor:inode, followed by a space. The colon and
  // the space around the number keep inode 567 from matching 4567 or 5678.
  const std::string file = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find(file) != std::string::npos) return true;
  return false;
}

class ScheduledBackupsTest : public ::testing::Test {
 protected:
  // Runs before dir_ is destroyed, so the log is stopped while its folder still exists.
  void TearDown() override { stop_log(); }

  // Starts the application on a data directory whose schedule is `schedule`
  // (a JSON text, or nullptr for no setting) and waits for the background
  // tasks it started.
  void start_with_schedule(const char* schedule) {
    {
      // The settings table exists only after a first start, so this one runs on a throwaway state
      // just to create the database. The schedule is then written between the two starts.
      ManagedState first;
      TaskPool pool(1);
      ASSERT_TRUE(setup_runtime_on_app_start(first, {dir_ / "data", dir_ / "logs"}, pool));
    }
    auto connection = database::open_connection(database_file());
    // One test calls this function in a loop on the same directory, so the row of the previous
    // round must go first.
    connection->exec("DELETE FROM settings WHERE key = 'backups.schedule'");
    if (schedule != nullptr) {
      connection
          ->prepare("INSERT INTO settings (key, setting_group, value_json) VALUES ('backups.schedule', 'backups', ?1)")
          .bind_all(std::string_view(schedule))
          .run();
    }
    start_log(dir_ / "logs", "Tolvane", false);
    // The pool ends with this function, and that is the wait the callers rely on when they count
    // backups straight afterwards.
    TaskPool pool(1);
    ASSERT_TRUE(setup_runtime_on_app_start(state_, {dir_ / "data", dir_ / "logs"}, pool));
  }

  std::filesystem::path database_file() const { return dir_ / "data/tolvane.sqlite3"; }

  std::int64_t automatic_backups() const {
    auto connection = database::open_connection(database_file());
    return connection->query_int64(
        "SELECT count(*) FROM backup_history WHERE backup_type = 'automatic' AND status = 'completed'");
  }

  std::string log_text() {
    // The log is stopped before the file is read, so a test calls this only after the last thing
    // it expects to be logged.
    stop_log();
    std::ifstream in(log_file_path(dir_ / "logs", "Tolvane"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Sends an exit request as the shell does and answers the decision and,
  // when the exit was held, the code the backup task exited with.
  std::pair<ExitDecision, std::optional<int>> request_exit(TaskPool& pool) {
    // A promise can only be moved, so the callback shares ownership of it. That also keeps it
    // alive for as long as the task holds the callback.
    auto code = std::make_shared<std::promise<int>>();
    auto exited = code->get_future();
    // The request carries 3, so an exit code of 0 shows that the code came from the backup task
    // and not from the request.
    const ExitDecision decision =
        handle_exit_requested(state_, ExitRequest{3}, pool, [code](int value) { code->set_value(value); });
    // No task calls back when the exit proceeds. As `code` still holds the promise, get() would
    // then block forever.
    if (decision == ExitDecision::proceed) return {decision, std::nullopt};
    return {decision, exited.get()};
  }

  // Members are destroyed in reverse order, so state_ goes before the directory its database lies
  // in.
  testing::TempDir dir_;
  ManagedState state_;
};

TEST_F(ScheduledBackupsTest, ADailyScheduleBacksUpAtStartUpWhenNoneIsRecent) {
  start_with_schedule("\"daily\"");
  EXPECT_EQ(automatic_backups(), 1);
  // Started again straight away, the first one is recent enough.
  ManagedState again;
  TaskPool pool(1);
  ASSERT_TRUE(setup_runtime_on_app_start(again, {dir_ / "data", dir_ / "logs"}, pool));
  // Without this wait the count could be read before a wrongly started second backup had finished,
  // and 1 would prove nothing.
  pool.join();
  EXPECT_EQ(automatic_backups(), 1);
}

TEST_F(ScheduledBackupsTest, AShopWithoutAStoredScheduleShowsTheNoAutomaticBackupsItGets) {
  start_with_schedule(nullptr);
  EXPECT_EQ(automatic_backups(), 0);
  auto connection = database::open_connection(database_file());
  auto settings = repository::load_shop_settings(*connection);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->backup_schedule, "disabled");
}

// The shift is 365 * 86'400'000 = 31'536'000'000 ms. It moves the only row into the future, where
// it is passed over, so the next start finds no usable backup and makes a second one.
TEST_F(ScheduledBackupsTest, ABackupStampedByAClockThatRanAheadDoesNotStopTheDailyOne) {
  start_with_schedule("\"daily\"");
  ASSERT_EQ(automatic_backups(), 1);
  // As if that start had run with the clock a year ahead.
  database::open_connection(database_file())
      ->exec(
          "UPDATE backup_history SET started_at = started_at + 31536000000, completed_at = completed_at + "
          "31536000000");
  ManagedState again;
  TaskPool pool(1);
  ASSERT_TRUE(setup_runtime_on_app_start(again, {dir_ / "data", dir_ / "logs"}, pool));
  pool.join();
  EXPECT_EQ(automatic_backups(), 2);
}

// The capital in "Daily" shows that the value is matched by exact case. All rounds share one
// directory, so a backup made in any round would also show in the later counts.
TEST_F(ScheduledBackupsTest, NoDailyFlagMeansNoStartUpBackup) {
  for (const char* schedule : {static_cast<const char*>(nullptr), "\"on_exit\"", "\"disabled\"", "\"Daily\""}) {
    start_with_schedule(schedule);
    EXPECT_EQ(automatic_backups(), 0) << (schedule ? schedule : "(no setting)");
  }
}

// The start-up backup is only moments old, yet the exit still makes its own: recency matters to
// the daily backup, not to this one.
TEST_F(ScheduledBackupsTest, AnOnExitScheduleHoldsTheFirstExitForOneBackupAndExitsWithZero) {
  start_with_schedule("\"daily_and_on_exit\"");
  EXPECT_EQ(automatic_backups(), 1) << "the start-up backup";
  TaskPool pool(1);
  const auto [decision, code] = request_exit(pool);
  EXPECT_EQ(decision, ExitDecision::hold);
  EXPECT_EQ(code, 0) << "whatever code the request carried";
  EXPECT_EQ(automatic_backups(), 2);
  EXPECT_EQ(request_exit(pool).first, ExitDecision::proceed) << "a later request passes";
  EXPECT_EQ(automatic_backups(), 2);
}

TEST_F(ScheduledBackupsTest, TheExitBackupLeavesOutAStrayLinkAndNamesIt) {
  start_with_schedule("\"on_exit\"");
  std::filesystem::create_directories(dir_ / "data/attachments");
  std::filesystem::create_symlink("/etc/hostname", dir_ / "data/attachments/link.jpg");
  TaskPool pool(1);
  const auto [decision, code] = request_exit(pool);
  EXPECT_EQ(decision, ExitDecision::hold);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(automatic_backups(), 1);
  EXPECT_NE(log_text().find("1 entry of the attachments folder was left out of the backup, as Tolvane cannot back "
                            "it up safely: ‘link.jpg’ (a link)."),
            std::string::npos);
}

TEST_F(ScheduledBackupsTest, ADailyScheduleLetsTheExitProceedAtOnce) {
  start_with_schedule("\"daily\"");
  TaskPool pool(1);
  EXPECT_EQ(request_exit(pool).first, ExitDecision::proceed);
  EXPECT_EQ(automatic_backups(), 1);
}

TEST_F(ScheduledBackupsTest, AnExitDuringARunningBackupWaitsForItThenBacksUp) {
  start_with_schedule("\"on_exit\"");
  // The backup the person started just before closing the window.
  std::optional<backup::BackupOperationLock> running;
  {
    auto held = backup::acquire_backup_operation_lock(dir_ / "data");
    ASSERT_TRUE(held);
    // `held` ends with the block, so the lock moves to `running`, which the test can release at a
    // moment it picks.
    running.emplace(std::move(*held));
  }
  TaskPool pool(1);
  auto code = std::make_shared<std::promise<int>>();
  auto exited = code->get_future();
  // This must return while the lock is still held. If it waited for the backup itself, the test
  // would never reach the release below.
  EXPECT_EQ(handle_exit_requested(state_, ExitRequest{}, pool, [code](int value) { code->set_value(value); }),
            ExitDecision::hold);
  // The running backup ends only once the exit task waits for its lock (or
  // has already exited without it).
  struct stat lock_file_status {};
  ASSERT_EQ(::stat((dir_ / "data" / backup::kBackupLockFileName).c_str(), &lock_file_status), 0);
  // The loop has two ways out, so a task that ignored the lock and finished ends it too, instead
  // of leaving the test spinning. The check after it tells the two apart.
  while (exited.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
         !a_lock_is_awaited(lock_file_status.st_ino))
    std::this_thread::yield();
  EXPECT_NE(exited.wait_for(std::chrono::seconds(0)), std::future_status::ready)
      << "the exit went on while the backup still ran";
  // Releasing the lock lets the waiting task make its own backup, and get() then blocks until that
  // is done.
  running.reset();
  EXPECT_EQ(exited.get(), 0);
  EXPECT_EQ(automatic_backups(), 1);
  EXPECT_EQ(log_text().find("on-exit backup failed"), std::string::npos);
}

TEST_F(ScheduledBackupsTest, AnExitBackupThatFailsIsLoggedAndTheExitGoesOn) {
  start_with_schedule("\"on_exit\"");
  std::filesystem::remove_all(dir_ / "data/backups");
  // A plain file under the folder's name makes creating the directory fail, whatever rights the
  // test runs with.
  std::ofstream(dir_ / "data/backups") << "a file where the backups folder belongs";
  TaskPool pool(1);
  const auto [decision, code] = request_exit(pool);
  EXPECT_EQ(decision, ExitDecision::hold);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(automatic_backups(), 0);
  EXPECT_NE(log_text().find("[tolvane_lib][WARN] on-exit backup failed: creating backup directory failed for "),
            std::string::npos);
}

}  // namespace
}  // namespace tolvane::runtime
