// A restore killed in the middle of its live-data swap, as a crash or a power
// cut would stop it: the next start must open the shop as it was before the
// restore or as the archive holds it, byte for byte, never an empty shop, and
// leave no journal, rollback or staging folder behind.

#include "backup/interrupted_restore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "backup/backup_fixture.h"
#include "backup/live_data_swap.h"
#include "backup/restore_job.h"
#include "backup/restore_journal.h"
#include "backup/restore_staging.h"
#include "database/connection.h"
#include "database/schema.h"
#include "database/schema_reference.h"
#include "runtime/startup.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

using testing::FolderContents;

// The real file system, in a process that is killed just before its
// `kill_at`-th step (writing, creating, renaming or removing).
class KillingFileSystem final : public FileSystem {
 public:
  KillingFileSystem(int kill_at, std::function<void()> before_first_step)
      : kill_at_(kill_at), before_first_step_(std::move(before_first_step)) {}

  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    step();
    return real_file_system().rename(from, to);
  }
  std::error_code create_directory(const std::filesystem::path& path) override {
    step();
    return real_file_system().create_directory(path);
  }
  std::error_code remove_file(const std::filesystem::path& path) override {
    step();
    return real_file_system().remove_file(path);
  }
  std::error_code remove_all(const std::filesystem::path& path) override {
    step();
    return real_file_system().remove_all(path);
  }
  std::error_code write_file_durably(const std::filesystem::path& target, std::string_view bytes) override {
    step();
    return real_file_system().write_file_durably(target, bytes);
  }
  bool exists(const std::filesystem::path& path) override { return real_file_system().exists(path); }
  bool is_regular_file(const std::filesystem::path& path) override { return real_file_system().is_regular_file(path); }

 private:
  void step() {
    if (steps_++ == 0) before_first_step_();
    if (steps_ == kill_at_) ::kill(::getpid(), SIGKILL);
  }

  int kill_at_;
  std::function<void()> before_first_step_;
  int steps_ = 0;
};

void save_contents(const std::filesystem::path& file, const FolderContents& contents) {
  std::ofstream out(file);
  for (const auto& [name, digest] : contents) out << digest << ' ' << name << '\n';
}

FolderContents load_contents(const std::filesystem::path& file) {
  FolderContents contents;
  std::ifstream in(file);
  std::string digest;
  std::string name;
  while (in >> digest && std::getline(in >> std::ws, name)) contents[name] = digest;
  return contents;
}

// What the staging folder would install, named as live_data() names it.
FolderContents staged_data(const std::filesystem::path& data_directory) {
  for (const auto& name : testing::names_in(data_directory)) {
    if (!name.starts_with(kRestoreStagingPrefix)) continue;
    FolderContents contents = testing::folder_contents(data_directory / name / "attachments");
    contents["tolvane.sqlite3"] = sha256_hex_of_bytes(testing::read_file(data_directory / name / "tolvane.sqlite3"));
    return contents;
  }
  return {};
}

// Names in the data directory that only a restore under way may leave.
std::vector<std::string> restore_leftovers(const std::filesystem::path& data_directory) {
  std::vector<std::string> found;
  for (const auto& name : testing::names_in(data_directory))
    if (name.starts_with(kRollbackFolderPrefix) || name.starts_with(kRestoreStagingPrefix) ||
        name.starts_with(kRestoreJournalName))
      found.push_back(name);
  return found;
}

enum class Outcome { killed, finished };

// A shop whose current data ("Before" and "Current", two photos) is replaced
// by a restore of its earlier backup ("Before", one photo). Each story starts
// from a copy of that same data directory.
class InterruptedRestoreTest : public testing::BackupFixture {
 public:
  void SetUp() override {
    // Built once here rather than again in every killed child: the restore
    // checks the archive's schema against it.
    static_cast<void>(database::reference_schema(database::kNewestSchemaVersion));
    archive_ = back_up_then_change();
    std::filesystem::copy(paths_.data_directory, pristine_, std::filesystem::copy_options::recursive);
  }

  // Restores the archive in a child process killed at `kill_at`, with the
  // data directory as SetUp left it. The data at the start of the swap and
  // the data the swap would install are saved for the parent.
  Outcome restore_killed_at(int kill_at) {
    std::filesystem::remove_all(paths_.data_directory);
    std::filesystem::copy(pristine_, paths_.data_directory, std::filesystem::copy_options::recursive);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
      KillingFileSystem files(kill_at, [&] {
        save_contents(at_swap_, live_data());
        save_contents(staged_, staged_data(paths_.data_directory));
      });
      ::_exit(restore_backup_archive(paths_, archive_, files) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Outcome::killed;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the restore failed");
    return Outcome::finished;
  }

  Expected<void, std::string> start_up() {
    runtime::ManagedState state;
    runtime::TaskPool pool(1);
    return runtime::setup_runtime_on_app_start(state, {paths_.data_directory, directory_ / "logs"}, pool);
  }

  std::filesystem::path archive_;
  const std::filesystem::path pristine_ = directory_ / "pristine";
  const std::filesystem::path at_swap_ = directory_ / "at-swap.txt";
  const std::filesystem::path staged_ = directory_ / "staged.txt";
};

TEST_F(InterruptedRestoreTest, KilledAtAnyStepOfTheSwapTheNextStartOpensOneOfTheTwoShops) {
  bool restored_seen = false;
  int kill_at = 1;
  for (; restore_killed_at(kill_at) == Outcome::killed; ++kill_at) {
    SCOPED_TRACE("killed before step " + std::to_string(kill_at));
    auto started = start_up();
    ASSERT_TRUE(started) << started.error();
    const FolderContents live = live_data();
    const FolderContents before = load_contents(at_swap_);
    const FolderContents restored = load_contents(staged_);
    ASSERT_EQ(before.size(), 3u) << "the database and two photos";
    ASSERT_EQ(restored.size(), 2u) << "the database and one photo";
    if (live == restored) {
      restored_seen = true;
      EXPECT_EQ(client_names(), std::vector<std::string>{"Before"});
    } else {
      EXPECT_EQ(live, before) << "neither the shop before the restore nor the restored one";
      EXPECT_FALSE(restored_seen) << "a later crash undid a restore an earlier one had kept";
      EXPECT_EQ(client_names(), (std::vector<std::string>{"Before", "Current"}));
    }
    EXPECT_EQ(restore_leftovers(paths_.data_directory), std::vector<std::string>{});
    EXPECT_TRUE(database::verify_database_integrity(paths_.database_path));
  }
  EXPECT_TRUE(restored_seen) << "a crash after the swap committed keeps the restored data";
  EXPECT_GE(kill_at, 10) << "every step of the swap was a place to be killed";
}

TEST(RestoreJournal, ReadsBackWhatItWritesAndRefusesAnythingElse) {
  for (const RestoreJournal& journal :
       {RestoreJournal{SwapState::swapping, ".tolvane-restore-rollback-Ab12Cd", true},
        RestoreJournal{SwapState::committed, ".tolvane-restore-rollback-000000", false}}) {
    auto read = parse_restore_journal(restore_journal_text(journal));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, journal);
  }
  const std::string heading = "Tolvane restore journal 1\n";
  const std::string good_tail = "rollback-folder .tolvane-restore-rollback-Ab12Cd\nlive-attachments present\n";
  struct Case {
    std::string text;
    const char* why;
  };
  const Case refused[] = {
      {"", "line 1 is missing or unfinished"},
      {"Tolvane restore journal 2\nstate swapping\n" + good_tail, "line 1 is not the journal's heading"},
      {heading + "state paused\n" + good_tail, "line 2 names no swap state"},
      {heading + "state swapping\nrollback-folder ../../home\nlive-attachments present\n",
       "line 3 names no rollback folder"},
      {heading + "state swapping\nrollback-folder .tolvane-restore-rollback-Ab/2Cd\nlive-attachments present\n",
       "line 3 names no rollback folder"},
      {heading + "state swapping\nrollback-folder .tolvane-restore-rollback-Ab12Cde\nlive-attachments present\n",
       "line 3 names no rollback folder"},
      {heading + "state swapping\nrollback-folder .tolvane-restore-rollback-Ab12Cd\nlive-attachments maybe\n",
       "line 4 does not say whether live attachments existed"},
      {heading + "state swapping\nrollback-folder .tolvane-restore-rollback-Ab12Cd\nlive-attachments present",
       "line 4 is missing or unfinished"},
      {heading + "state swapping\n" + good_tail + "\n", "text follows the last line"},
  };
  for (const auto& c : refused) {
    auto read = parse_restore_journal(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error(), c.why) << c.text;
  }
}

// Killed after its checks and its safety backup, before the first step of
// its swap (the journal): nothing was replaced, and the next start says so.
TEST_F(InterruptedRestoreTest, KilledBeforeItsSwapTheNextStartTellsThatNothingWasRestored) {
  ASSERT_EQ(restore_killed_at(1), Outcome::killed);
  auto started = start_up();
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(runtime::restore_cut_short_at_start(), InterruptedRestore::stopped_before_swap);
  EXPECT_EQ(live_data(), load_contents(at_swap_));
  EXPECT_EQ(client_names(), (std::vector<std::string>{"Before", "Current"}));
  EXPECT_EQ(restore_leftovers(paths_.data_directory), std::vector<std::string>{});
}

TEST_F(InterruptedRestoreTest, AnUnreadableJournalStopsStartUpAndTouchesNothing) {
  testing::write_file(paths_.data_directory / kRestoreJournalName,
                      "Tolvane restore journal 1\nstate what\nrollback-folder .tolvane-restore-rollback-Ab12Cd\n"
                      "live-attachments present\n");
  const FolderContents before = testing::folder_contents(paths_.data_directory);

  auto started = start_up();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(),
            "Tolvane could not finish a restore that was cut short, so it did not open the shop: "
            "invalid Tolvane backup: restore journal " +
                (paths_.data_directory / kRestoreJournalName).string() +
                " is unreadable: line 2 names no swap state. The shop's backups are in " +
                paths_.backup_directory.string() + ".");
  EXPECT_EQ(testing::folder_contents(paths_.data_directory), before);
}

}  // namespace
}  // namespace tolvane::backup
