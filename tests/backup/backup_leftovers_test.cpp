// What a backup killed mid-way leaves in the backups folder, and the next
// start's sweep of it: leftovers of earlier runs go, a backup running now
// keeps its own, and nothing else in the folder is touched.

#include "backup/backup_leftovers.h"

#include <gtest/gtest.h>

#include <chrono>

#include "backup/backup_fixture.h"
#include "backup/operation_lock.h"

namespace tolvane::backup {
namespace {

using namespace std::chrono_literals;
using testing::names_in;
using testing::write_file;

class BackupLeftoversTest : public testing::BackupFixture {
 protected:
  // How many leftovers a sweep removed; a failed sweep fails the test.
  int sweep() {
    auto swept = sweep_backup_leftovers(paths_, started_);
    EXPECT_TRUE(swept) << swept.error().technical_text();
    return swept ? *swept : -1;
  }

  // A staging folder with its database snapshot, and an unpublished archive,
  // as a backup killed after it began writing leaves them, last changed at `when`.
  void leave_killed_backup(const std::string& suffix, std::filesystem::file_time_type when) {
    const auto staging = paths_.backup_directory / (".tolvane-backup-stage-" + suffix);
    write_file(staging / "tolvane.sqlite3", "snapshot");
    std::filesystem::last_write_time(staging, when);
    const auto archive = paths_.backup_directory / (".tmp" + suffix);
    write_file(archive, "PK half an archive");
    std::filesystem::last_write_time(archive, when);
  }

  const std::filesystem::file_time_type started_ = std::filesystem::file_time_type::clock::now();
};

TEST_F(BackupLeftoversTest, RemovesWhatEarlierRunsLeftAndNothingElse) {
  leave_killed_backup("Ab12Cd", started_ - 1h);
  // A completed archive, and names the writer never makes, stay.
  for (const char* kept : {"Tolvane-2027-03-10.tolvane-backup", ".tolvane-backup-stage-", ".tmpnotes.txt", ".tmp1234567"})
    write_file(paths_.backup_directory / kept, "kept");

  EXPECT_EQ(sweep(), 2);
  EXPECT_EQ(names_in(paths_.backup_directory), (std::vector<std::string>{".tmp1234567", ".tmpnotes.txt",
                                                                          ".tolvane-backup-stage-",
                                                                          "Tolvane-2027-03-10.tolvane-backup"}));
}

TEST_F(BackupLeftoversTest, KeepsWhatAJobOfThisRunMayBeUsing) {
  // Changed after this run began: a backup of this process may be writing it.
  leave_killed_backup("Fresh1", started_ + 1s);
  EXPECT_EQ(sweep(), 0);

  // While a job holds the operation lock, even an old staging folder may be its own.
  leave_killed_backup("Old123", started_ - 1h);
  {
    auto running = acquire_backup_operation_lock(paths_.data_directory);
    ASSERT_TRUE(running);
    EXPECT_EQ(sweep(), 0);
  }
  EXPECT_EQ(names_in(paths_.backup_directory),
            (std::vector<std::string>{".tmpFresh1", ".tmpOld123", ".tolvane-backup-stage-Fresh1",
                                      ".tolvane-backup-stage-Old123"}));

  // Once the job is over, the old one goes.
  EXPECT_EQ(sweep(), 2);
  EXPECT_EQ(names_in(paths_.backup_directory),
            (std::vector<std::string>{".tmpFresh1", ".tolvane-backup-stage-Fresh1"}));
}

}  // namespace
}  // namespace tolvane::backup
