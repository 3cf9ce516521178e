// verify_database while a restore replaces the shop: the check and the swap
// take turns at the live database file, whichever comes first.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backup/restore_job.h"
#include "backup/watched_file_system.h"
#include "commands/started_application.h"
#include "database/connection.h"

namespace tolvane::commands {
namespace {

using namespace std::chrono_literals;

// Stops the next connection the stalled thread opens at its first statement,
// with its file open and its pass of the gate taken, until released: a check
// that takes as long as the integrity check of a large shop.
class StalledConnection {
 public:
  StalledConnection() {
    current_ = this;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&on_open));
  }
  ~StalledConnection() {
    release();
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&on_open));
    current_ = nullptr;
  }

  void stall_this_thread() {
    std::lock_guard lock(mutex_);
    stalled_thread_ = std::this_thread::get_id();
  }
  [[nodiscard]] bool wait_until_stalled(std::chrono::seconds patience) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [this] { return stalled_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  static int on_open(sqlite3* connection, const char**, const sqlite3_api_routines*) {
    StalledConnection* self = current_;
    std::lock_guard lock(self->mutex_);
    if (self->stalled_thread_ == std::this_thread::get_id()) {
      self->stalled_thread_ = {};
      sqlite3_progress_handler(connection, 1, &on_progress, self);
    }
    return SQLITE_OK;
  }
  static int on_progress(void* context) {
    auto* self = static_cast<StalledConnection*>(context);
    std::unique_lock lock(self->mutex_);
    self->stalled_ = true;
    self->changed_.notify_all();
    self->changed_.wait(lock, [self] { return self->released_; });
    return 0;
  }

  static inline StalledConnection* current_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread::id stalled_thread_;
  bool stalled_ = false;
  bool released_ = false;
};

// What happened, in the order it happened, from any thread.
class Timeline {
 public:
  void note(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

class VerifyDatabaseDuringRestoreTest : public testing::StartedApplication {
 protected:
  const runtime::BackupPaths& paths() const { return state_.application()->backup; }

  // A backup of the shop as it is now, moved out of the backups folder, and a
  // change after it that the restore takes back.
  std::filesystem::path back_up_then_change() {
    const auto created = invoke("create_backup");
    EXPECT_TRUE(created.ok) << created.value;
    const std::filesystem::path archive = dir_ / "shop.tolvane-backup";
    std::filesystem::rename(created.value["path"].get<std::string>(), archive);
    add_member("Added after the backup", "groomer");
    return archive;
  }

  // Whether the restore's safety backup, written just before it asks for the
  // file, has been published within `patience`.
  bool safety_backup_written(std::chrono::seconds patience) const {
    for (const auto end = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms)) {
      for (const auto& entry : std::filesystem::directory_iterator(paths().backup_directory))
        if (entry.path().filename().string().starts_with("Tolvane-")) return true;
    }
    return false;
  }

  std::int64_t members_added_after_the_backup() const {
    auto connection = database::open_connection(database_file());
    if (!connection) throw std::runtime_error(connection.error().technical_text());
    return connection->query_int64("SELECT count(*) FROM staff WHERE first_name = 'Added after the backup'");
  }
};

TEST_F(VerifyDatabaseDuringRestoreTest, ACheckUnderWayKeepsTheSwapWaitingUntilItHasLetGoOfTheFile) {
  const auto archive = back_up_then_change();
  StalledConnection stall;
  Timeline timeline;
  auto check = std::async(std::launch::async, [&] {
    stall.stall_this_thread();
    auto reply = invoke("verify_database");
    timeline.note("check answered");
    return reply;
  });
  ASSERT_TRUE(stall.wait_until_stalled(10s));

  backup::testing::WatchedFileSystem files;
  files.at_first_step = [&] { timeline.note("swap began"); };
  auto restore =
      std::async(std::launch::async, [&] { return backup::restore_backup_archive(paths(), archive, files); });
  ASSERT_TRUE(safety_backup_written(20s));
  EXPECT_EQ(restore.wait_for(300ms), std::future_status::timeout) << "the swap must wait for the check";
  EXPECT_TRUE(timeline.events().empty());

  stall.release();
  const auto reply = check.get();
  EXPECT_TRUE(reply.ok) << reply.value;
  EXPECT_EQ(reply.value, nullptr);
  auto restored = restore.get();
  ASSERT_TRUE(restored) << restored.error().technical_text();
  EXPECT_EQ(timeline.events(), (std::vector<std::string>{"check answered", "swap began"}));
  EXPECT_EQ(members_added_after_the_backup(), 0) << "the restore went through";
  EXPECT_EQ(invoke("verify_database").value, nullptr);
}

TEST_F(VerifyDatabaseDuringRestoreTest, ACheckAskedForDuringTheSwapWaitsAndThenChecksTheRestoredFile) {
  const auto archive = back_up_then_change();
  backup::testing::WatchedFileSystem files;
  std::future<CommandReply> check;
  files.at_first_step = [&] {
    check = std::async(std::launch::async, [&] { return invoke("verify_database"); });
    EXPECT_EQ(check.wait_for(300ms), std::future_status::timeout) << "the check must wait for the swap";
  };
  auto restored = backup::restore_backup_archive(paths(), archive, files);
  ASSERT_TRUE(restored) << restored.error().technical_text();
  ASSERT_TRUE(check.valid());
  const auto reply = check.get();
  EXPECT_TRUE(reply.ok) << reply.value;
  EXPECT_EQ(reply.value, nullptr);
  EXPECT_EQ(members_added_after_the_backup(), 0);
}

}  // namespace
}  // namespace tolvane::commands
