#include "backup/live_data_swap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "backup/archive_builder.h"
#include "backup/backup_fixture.h"
#include "backup/backup_writer.h"
#include "backup/interrupted_restore.h"
#include "backup/restore_job.h"
#include "backup/restore_journal.h"
#include "backup/restore_mark.h"
#include "backup/restore_staging.h"
#include "database/connection.h"
#include "repository/core/repository_connection.h"

namespace tolvane::backup {
namespace {

using testing::names_in;

// The real file system, with one chosen step made to fail.
class FaultyFileSystem final : public FileSystem {
 public:
  // Called before the first step of a swap (the journal), when the live data
  // is as the swap found it.
  std::function<void()> before_first_step;
  // The steps (writing a file, creating a folder, renaming, removing a file)
  // counted from 1; a failing step answers EIO.
  std::function<bool(int step, const std::filesystem::path& from, const std::filesystem::path& to)> fails =
      [](int, const std::filesystem::path&, const std::filesystem::path&) { return false; };
  // Called after each successful rename.
  std::function<void(const std::filesystem::path& to)> after_rename = [](const std::filesystem::path&) {};
  int steps = 0;

  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (auto fault = step(from, to)) return fault;
    auto renamed = real_file_system().rename(from, to);
    if (!renamed) after_rename(to);
    return renamed;
  }
  std::error_code create_directory(const std::filesystem::path& path) override {
    if (auto fault = step(path, path)) return fault;
    return real_file_system().create_directory(path);
  }
  std::error_code remove_file(const std::filesystem::path& path) override {
    if (auto fault = step(path, path)) return fault;
    return real_file_system().remove_file(path);
  }
  std::error_code remove_all(const std::filesystem::path& path) override { return real_file_system().remove_all(path); }
  bool exists(const std::filesystem::path& path) override { return real_file_system().exists(path); }
  bool is_regular_file(const std::filesystem::path& path) override { return real_file_system().is_regular_file(path); }
  std::error_code write_file_durably(const std::filesystem::path& target, std::string_view bytes) override {
    if (auto fault = step(target, target)) return fault;
    return real_file_system().write_file_durably(target, bytes);
  }

 private:
  std::error_code step(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (steps == 0 && before_first_step) before_first_step();
    ++steps;
    if (fails(steps, from, to)) return std::make_error_code(std::errc::io_error);
    return {};
  }
};

class LiveDataSwapTest : public testing::BackupFixture {
 public:
  void SetUp() override { archive_ = back_up_then_change(); }

  // Records the live data when the swap begins and puts empty sidecars
  // beside the live database, as a connection would have left them.
  void watch_swap(FaultyFileSystem& files) {
    files.before_first_step = [this] {
      at_swap_ = live_data();
      testing::write_file(sidecar("-wal"), "");
      testing::write_file(sidecar("-shm"), "");
    };
  }

  std::filesystem::path sidecar(const char* suffix) const {
    std::filesystem::path path = paths_.database_path;
    path += suffix;
    return path;
  }

  bool rollback_folder_remains() const {
    for (const auto& name : names_in(paths_.data_directory))
      if (name.starts_with(kRollbackFolderPrefix)) return true;
    return false;
  }

  bool journal_remains() const { return std::filesystem::exists(paths_.data_directory / kRestoreJournalName); }

  std::int64_t count(const std::string& sql) const { return connect().query_int64(sql); }

  std::filesystem::path archive_;
  testing::FolderContents at_swap_;
};

TEST_F(LiveDataSwapTest, AFaultAtAnyStepRollsBackToTheDataTheSwapFound) {
  // Every step of a swap, counted by a run that fails none.
  int steps_of_a_swap = 0;
  for (int failing = 1;; ++failing) {
    FaultyFileSystem files;
    watch_swap(files);
    files.fails = [failing](int step, const auto&, const auto&) { return step == failing; };
    const auto safety_backups_before = count("SELECT count(*) FROM backup_history WHERE backup_type = 'pre_restore'");

    auto restored = restore_backup_archive(paths_, archive_, files);
    if (restored) {
      steps_of_a_swap = files.steps;
      break;
    }
    SCOPED_TRACE("step " + std::to_string(failing));
    EXPECT_EQ(restored.error().kind, BackupErrorKind::Io) << restored.error().technical_text();
    EXPECT_NE(restored.error().io_source.find("Input/output error"), std::string::npos);
    // The previous database with its sidecars and its attachments are back.
    EXPECT_TRUE(std::filesystem::exists(sidecar("-wal")));
    EXPECT_TRUE(std::filesystem::exists(sidecar("-shm")));
    EXPECT_EQ(live_data(), at_swap_);
    EXPECT_EQ(client_names(), (std::vector<std::string>{"Before", "Current"}));
    EXPECT_FALSE(rollback_folder_remains());
    EXPECT_FALSE(journal_remains());
    EXPECT_FALSE(std::filesystem::exists(paths_.data_directory / kRestoreMarkName))
        << "a restore that ended is not told";
    // The safety backup stays, recorded in the live history; no restore is recorded.
    EXPECT_EQ(count("SELECT count(*) FROM backup_history WHERE backup_type = 'pre_restore' AND status = 'completed'"),
              safety_backups_before + 1);
    EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action = 'backup.restored'"), 0);
  }
  // Journal, the restore's mark taken away, rollback folder, database, two
  // sidecars, attachments, the two installs, the journal marked committed, and
  // its removal: a failure of the last one no longer undoes the restore.
  EXPECT_EQ(steps_of_a_swap, 11);
  EXPECT_EQ(client_names(), std::vector<std::string>{"Before"});
  EXPECT_FALSE(rollback_folder_remains());
  EXPECT_FALSE(std::filesystem::exists(paths_.attachments_directory / "pet/2/current.jpg"));
  // The journal it left is the next start's to remove.
  ASSERT_TRUE(journal_remains());
  auto finished = finish_interrupted_restore(paths_);
  ASSERT_TRUE(finished) << finished.error().technical_text();
  EXPECT_EQ(*finished, InterruptedRestore::completed);
  EXPECT_FALSE(journal_remains());
  EXPECT_EQ(client_names(), std::vector<std::string>{"Before"});
}

TEST_F(LiveDataSwapTest, ChangesAndReadsDuringTheSwapWaitAndThenSeeTheRestoredData) {
  FaultyFileSystem files;
  std::future<repository::RepositoryResult<std::int64_t>> change;
  std::future<std::int64_t> read;  // how many clients of the replaced data it saw
  files.before_first_step = [&] {
    // From the safety backup on, changes wait; from here on, connections too.
    change = std::async(std::launch::async, [this] {
      return repository::write_in_transaction(
          paths_.database_file, [](database::Connection& connection) -> repository::RepositoryResult<std::int64_t> {
            connection.exec("INSERT INTO clients (first_name) VALUES ('Saved during the restore')");
            return connection.last_insert_rowid();
          });
    });
    read = std::async(std::launch::async, [this] {
      auto connection = database::open_connection(paths_.database_file);
      return connection ? connection->query_int64("SELECT count(*) FROM clients WHERE first_name = 'Current'") : -1;
    });
    EXPECT_EQ(change.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  };
  auto restored = restore_backup_archive(paths_, archive_, files);
  ASSERT_TRUE(restored) << restored.error().technical_text();
  ASSERT_TRUE(change.get());
  EXPECT_EQ(read.get(), 0) << "the read saw the restored data, not the replaced data";
  EXPECT_EQ(client_names(), (std::vector<std::string>{"Before", "Saved during the restore"}));
}

TEST_F(LiveDataSwapTest, NoChangeSavedWhileARestoreRunsIsLost) {
  // Changes saved before the safety backup live on in it; changes saved
  // later must land in the restored data. None may fall between the two.
  std::atomic<bool> stop{false};
  std::vector<std::string> saved;
  std::jthread writer([&] {
    for (int i = 0; !stop; ++i) {
      const std::string name = "change " + std::to_string(i);
      auto written = repository::write_in_transaction(
          paths_.database_file, [&](database::Connection& connection) -> repository::RepositoryResult<bool> {
            connection.prepare("INSERT INTO clients (first_name) VALUES (?1)").bind_all(name).run();
            return true;
          });
      if (written) saved.push_back(name);
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto restored = restore_backup_archive(paths_, archive_);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  stop = true;
  writer.join();
  ASSERT_TRUE(restored) << restored.error().technical_text();

  auto safety_entries = testing::read_archive_entries(restored->safety_backup.path);
  testing::write_file(directory_ / "safety.sqlite3",
                      testing::entry_named(safety_entries, "database/tolvane.sqlite3").content);
  std::set<std::string> kept;
  for (const auto& name : client_names()) kept.insert(name);
  auto safety = database::open_connection(directory_ / "safety.sqlite3");
  ASSERT_TRUE(safety);
  auto names = safety->prepare("SELECT first_name FROM clients");
  while (names.step()) kept.insert(names.column_text(0));
  ASSERT_FALSE(saved.empty());
  for (const auto& name : saved) EXPECT_TRUE(kept.contains(name)) << name << " was saved and then lost";
}

TEST_F(LiveDataSwapTest, AnInstalledDatabaseThatFailsValidationIsRolledBack) {
  FaultyFileSystem files;
  watch_swap(files);
  int arrivals = 0;  // the first rename onto the live database installs the restored one
  files.after_rename = [&](const std::filesystem::path& to) {
    if (to == paths_.database_path && arrivals++ == 0)
      testing::write_file(paths_.database_path, "this is no longer a database");
  };
  auto restored = restore_backup_archive(paths_, archive_, files);
  ASSERT_FALSE(restored);
  EXPECT_EQ(restored.error().kind, BackupErrorKind::Database) << restored.error().technical_text();
  EXPECT_EQ(live_data(), at_swap_);
  EXPECT_FALSE(rollback_folder_remains());
}

// The installed file is the checked staged file moved by one rename; what
// reaches it between the swap and its check is refused however well it opens.
TEST_F(LiveDataSwapTest, AnInstalledDatabaseChangedAfterTheStagedCheckIsRolledBack) {
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"bytes written in place",
       [this] {
         std::fstream file(paths_.database_path, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(-512, std::ios::end);
         file.write(std::string(64, '\x5a').data(), 64);
       }},
      {"a log put beside it", [this] { testing::write_file(sidecar("-wal"), "a log of another copy"); }},
  };
  for (const auto& [change, make] : changes) {
    SCOPED_TRACE(change);
    FaultyFileSystem files;
    watch_swap(files);
    // The swap's last rename installs the attachments, the database being
    // in place; the rollback moves the previous ones back later.
    bool installed = false;
    files.after_rename = [&, make = make](const std::filesystem::path& to) {
      if (to != paths_.attachments_directory || std::exchange(installed, true)) return;
      make();
    };
    auto restored = restore_backup_archive(paths_, archive_, files);
    ASSERT_FALSE(restored);
    EXPECT_EQ(restored.error().kind, BackupErrorKind::Database) << restored.error().technical_text();
    EXPECT_EQ(live_data(), at_swap_);
    EXPECT_FALSE(rollback_folder_remains());
    EXPECT_FALSE(journal_remains());
  }
}

TEST_F(LiveDataSwapTest, AFailedRollbackKeepsTheFolderWithWhatWasNotMovedBackUntilTheNextStart) {
  FaultyFileSystem files;
  watch_swap(files);
  const std::filesystem::path live = paths_.database_path;
  const std::filesystem::path attachments = paths_.attachments_directory;
  files.fails = [live, attachments](int, const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto from_folder = [&](const char* prefix) {
      return from.parent_path().filename().string().starts_with(prefix);
    };
    const bool install_attachments = to == attachments && from_folder(kRestoreStagingPrefix);
    const bool restore_database =
        to == live && from.filename() == "tolvane.sqlite3" && from_folder(kRollbackFolderPrefix);
    return install_attachments || restore_database;
  };
  auto restored = restore_backup_archive(paths_, archive_, files);
  ASSERT_FALSE(restored);
  EXPECT_EQ(restored.error().kind, BackupErrorKind::RollbackFailed);
  const std::string text = restored.error().technical_text();
  EXPECT_NE(text.find("original error: installing restored attachments failed for "), std::string::npos) << text;
  EXPECT_NE(text.find("; rollback error: restoring original database after failure failed for "), std::string::npos)
      << text;
  ASSERT_TRUE(rollback_folder_remains());
  std::filesystem::path kept;
  for (const auto& name : names_in(paths_.data_directory))
    if (name.starts_with(kRollbackFolderPrefix)) kept = paths_.data_directory / name;
  EXPECT_TRUE(std::filesystem::exists(kept / "tolvane.sqlite3")) << "the previous database is kept";
  EXPECT_FALSE(std::filesystem::exists(paths_.database_path));

  // The next start puts the data the swap found back, and leaves nothing behind.
  auto finished = finish_interrupted_restore(paths_);
  ASSERT_TRUE(finished) << finished.error().technical_text();
  EXPECT_EQ(*finished, InterruptedRestore::rolled_back);
  EXPECT_EQ(live_data(), at_swap_);
  EXPECT_FALSE(rollback_folder_remains());
  EXPECT_FALSE(journal_remains());
  EXPECT_TRUE(database::verify_database_integrity(paths_.database_path));
}

TEST_F(LiveDataSwapTest, AMissingLiveDatabaseIsRefusedBeforeAnythingMoves) {
  auto& files = real_file_system();
  std::filesystem::remove(paths_.database_path);
  auto swapped = swap_in_restored_data(paths_, CheckedStagedDatabase{directory_ / "staged.sqlite3", {}},
                                       directory_ / "staged", files);
  ASSERT_FALSE(swapped);
  EXPECT_EQ(swapped.error().technical_text(),
            "invalid Tolvane backup: live database is missing: " + paths_.database_path.string());
  EXPECT_TRUE(std::filesystem::exists(paths_.attachments_directory / "pet/2/current.jpg"));
}

}  // namespace
}  // namespace tolvane::backup
