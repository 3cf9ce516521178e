/*
 * Sends commands through the bridge and checks what the router and the desktop commands reply, and
 * which files they may touch. Each test gets its own temporary directory, state and task pool;
 * commands that need the started application are refused until start_up() has run. The restore
 * tests lay out files before that call, because the start deals with an interrupted restore and
 * runtime_information then reports the outcome. The tests of saving set the path the save dialog
 * will return, then run the dialog and the write in that order.
 */
#include "commands/router.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "backup/live_data_swap.h"
#include "backup/restore_journal.h"
#include "backup/restore_mark.h"
#include "backup/restore_staging.h"
#include "commands/no_desktop.h"
#include "database/schema.h"
#include "runtime/startup.h"
#include "runtime/stored_appearance.h"
#include "shell/bridge.h"
#include "support/migrated_database_copy.h"
#include "support/temp_dir.h"

namespace tolvane::commands {
namespace {

using testing::NoDesktop;

// Holds the whole chain from bridge to state but leaves it unstarted, so a test can prepare the
// data folder or try commands without an application.
class RouterTest : public ::testing::Test {
 protected:
  // Invokes through the bridge, as the page does, and waits for the one reply.
  CommandReply invoke(std::string_view command, const Json& args = Json::object()) {
    std::mutex mutex;
    std::condition_variable replied;
    std::optional<CommandReply> answer;
    int replies = 0;
    // The reply may come from a pool thread, so the answer and the count are changed under the
    // mutex.
    bridge_.invoke(command, args, [&](CommandReply reply) {
      std::lock_guard lock(mutex);
      answer = std::move(reply);
      ++replies;
      // Notified with the mutex held, so the waiting side cannot return and destroy the condition
      // variable while this call is still using it.
      replied.notify_all();
    });
    // Taken only once the bridge call has returned, so a reply delivered inside that call can lock
    // the mutex as well.
    std::unique_lock lock(mutex);
    // The condition is checked before sleeping, so a reply that came earlier is not missed.
    replied.wait(lock, [&] { return answer.has_value(); });
    EXPECT_EQ(replies, 1);
    return *answer;
  }

  // Data and logs go to separate folders below the temporary directory. A test that prepares files
  // for the start must do so before this call.
  void start_up() {
    auto ready = runtime::setup_runtime_on_app_start(state_, {dir_ / "data", dir_ / "logs"}, pool_);
    ASSERT_TRUE(ready) << ready.error();
  }

  // Order matters: members are built from top to bottom and destroyed in reverse, so the bridge
  // goes before the router, desktop and state it was given.
  tolvane::testing::TempDir dir_;
  runtime::ManagedState state_;
  runtime::TaskPool pool_{2};
  CommandRouter router_{state_, pool_};
  NoDesktop desktop_;
  shell::Bridge bridge_{router_, desktop_, state_};
};

TEST_F(RouterTest, HealthCheckAnswersReadyWithoutState) {
  const auto reply = invoke("health_check");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, "Tolvane is ready");
}

TEST_F(RouterTest, NamesMatchExactlyAndCaseSensitively) {
  // Wrong case, a trailing space, a mere beginning and the empty name all miss.
  for (const char* name : {"Health_check", "health_check ", "HEALTH_CHECK", "health", "", "nope"}) {
    const auto reply = invoke(name);
    EXPECT_FALSE(reply.ok) << name;
    // The name is repeated unchanged, so the empty one gives `Command  not found` with two spaces.
    EXPECT_EQ(reply.value, "Command " + std::string(name) + " not found");
  }
}

TEST_F(RouterTest, StateCommandsAreRefusedBeforeStartUp) {
  const auto reply = invoke("runtime_information");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, "state not managed for field `state` on command `runtime_information`");
}

TEST_F(RouterTest, RememberAppearanceKeepsWhatThePageShowsForTheNextStart) {
  start_up();
  const auto& application = *state_.application();
  // Asks what a start with these paths would show, afresh on each call, so it sees what the
  // command has just stored.
  const auto starting = [&] {
    return runtime::starting_appearance(application.paths.data_directory, application.database.path);
  };
  EXPECT_EQ(starting(), runtime::AppearanceMode::system);
  // Dark comes twice, so a change is seen in both directions and dark is what remains for the last
  // check.
  for (const char* shown : {"dark", "light", "dark"}) {
    const auto reply = invoke("remember_appearance", {{"appearance", shown}});
    ASSERT_TRUE(reply.ok) << reply.value;
    EXPECT_EQ(reply.value, nullptr);
    EXPECT_EQ(starting(),
              std::string_view(shown) == "dark" ? runtime::AppearanceMode::dark : runtime::AppearanceMode::light);
  }
  // `system` is what a start uses when nothing was remembered, but the page may not send it as a
  // choice.
  for (const char* word : {"system", "Dark", ""}) {
    const auto reply = invoke("remember_appearance", {{"appearance", word}});
    EXPECT_FALSE(reply.ok) << word;
    EXPECT_EQ(reply.value, "Choose a light or dark appearance.");
  }
  // The refused words left the last accepted choice in place.
  EXPECT_EQ(starting(), runtime::AppearanceMode::dark);
}

TEST_F(RouterTest, RuntimeInformationReportsThePathsInOrder) {
  start_up();
  const auto reply = invoke("runtime_information");
  ASSERT_TRUE(reply.ok) << reply.value;
  const auto data = (dir_ / "data").string();
  const Json expected = {{"version", "0.1.0"},
                         {"dataDirectory", data},
                         {"databasePath", data + "/tolvane.sqlite3"},
                         {"attachmentsDirectory", data + "/attachments"},
                         {"backupDirectory", data + "/backups"},
                         {"exportDirectory", data + "/exports"},
                         {"importDirectory", data + "/imports"},
                         {"logsDirectory", (dir_ / "logs").string()},
                         {"schemaVersion", database::kNewestSchemaVersion},
                         {"restoreRolledBack", false},
                         {"restoreStoppedBeforeSwap", false}};
  // Compared as text, so the order in which the keys are written counts as well as their values.
  EXPECT_EQ(reply.value.dump(), expected.dump());
}

// A restore whose swap a crash cut short: the database it had set aside lies
// in the rollback folder, and the journal says the swap never committed. The
// start puts it back, and the page is told so.
TEST_F(RouterTest, RuntimeInformationSaysThisStartPutBackTheDataFromBeforeARestoreCutShort) {
  const auto data = dir_ / "data";
  const std::string rollback = std::string(backup::kRollbackFolderPrefix) + "Ab12Cd";
  std::filesystem::create_directories(data / rollback);
  // A fully migrated database, so the start has something it can open once the file is back in
  // place.
  tolvane::testing::write_migrated_database(data / rollback / "tolvane.sqlite3");
  // The journal gives the folder's name relative to the data folder, so it must match the folder
  // created above.
  const backup::RestoreJournal journal{backup::SwapState::swapping, rollback, /*live_attachments_existed=*/false};
  ASSERT_TRUE(backup::write_restore_journal(data, journal, backup::real_file_system()));
  start_up();
  const auto reply = invoke("runtime_information");
  ASSERT_TRUE(reply.ok) << reply.value;
  EXPECT_EQ(reply.value["restoreRolledBack"], true);
  EXPECT_EQ(reply.value["restoreStoppedBeforeSwap"], false);
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "tolvane.sqlite3")) << "the database from before is back";
}

// A restore stopped during its safety backup: its mark and its staging
// folder are all it left, no journal. The start says that nothing was restored.
TEST_F(RouterTest, RuntimeInformationSaysARestoreStoppedBeforeItsSwapReplacedNothing) {
  const auto data = dir_ / "data";
  std::filesystem::create_directories(data / (std::string(backup::kRestoreStagingPrefix) + "Ab12Cd") / "attachments");
  // The temporary stream closes at the end of this statement, so the mark is complete on disk
  // before the start looks for it.
  std::ofstream(data / backup::kRestoreMarkName) << "A Tolvane restore is under way.\n";
  start_up();
  const auto reply = invoke("runtime_information");
  ASSERT_TRUE(reply.ok) << reply.value;
  EXPECT_EQ(reply.value["restoreStoppedBeforeSwap"], true);
  EXPECT_EQ(reply.value["restoreRolledBack"], false);
}

TEST_F(RouterTest, VerifyDatabaseAnswersNullOnAHealthyFileAndASentenceWhenItIsGone) {
  start_up();
  EXPECT_EQ(invoke("verify_database").value, nullptr);

  // Removed after the start, so the application is running when its file goes missing.
  std::filesystem::remove(dir_ / "data" / "tolvane.sqlite3");
  const auto reply = invoke("verify_database");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value,
            "Tolvane found a problem while checking the database. No data was changed. Open the logs folder for "
            "technical details.");
  // SQLite by default creates a missing file when opening it, which would turn a lost database
  // into an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "tolvane.sqlite3")) << "verification must not create the file";
}

TEST_F(RouterTest, DesktopCommandsOutsideTheAllowListAreRefused) {
  for (const char* name :
       {"plugin:log|log", "plugin:window|set_title", "plugin:fs|write_file", "plugin:shell|execute"}) {
    const auto reply = invoke(name, Json::object());
    EXPECT_FALSE(reply.ok) << name;
    EXPECT_NE(reply.value.get<std::string>().find("not allowed"), std::string::npos) << name;
  }
}

// No save dialog has run here, so even a path inside the test's own directory is refused and
// nothing is written.
TEST_F(RouterTest, WriteTextFileReachesOnlyThePathTheSaveDialogReturned) {
  const auto target = dir_ / "report.csv";
  const auto reply = invoke("plugin:fs|write_text_file", {{"path", target.string()}, {"contents", "a,b\n"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(RouterTest, AReportSavedAmongTheShopsFilesIsKeptToTheOwnerAtOnce) {
  start_up();
  const auto exports = dir_ / "data" / "exports";
  std::filesystem::create_directories(exports);
  std::filesystem::create_directories(dir_ / "Documents");
  // An earlier report in the folder, from before the shop's files were kept private.
  std::ofstream(exports / "replaced.csv") << "old";
  // Set explicitly, so the old file is readable by others whatever the umask, and a save that
  // merely kept its mode would fail below.
  std::filesystem::permissions(exports / "replaced.csv", static_cast<std::filesystem::perms>(0644));
  // The umask can only be read by setting it, so it is changed for a moment and put back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  struct Case {
    std::filesystem::path target;
    mode_t mode;
  };
  // The third path leaves the exports folder through `..` but still ends in the data folder, so it
  // must be private too. Documents lies outside and gets the ordinary mode: 0644 with a mask of
  // 022, or 0600 with 077.
  const Case cases[] = {
      {exports / "report.csv", 0600},
      {exports / "replaced.csv", 0600},
      {dir_ / "data" / "exports" / ".." / "report.csv", 0600},
      {dir_ / "Documents" / "report.csv", static_cast<mode_t>(0644 & ~mask)},
  };
  for (const Case& c : cases) {
    desktop_.save_choice = c.target;
    // Run for every case, because the write accepts only a path the dialog has returned.
    ASSERT_TRUE(invoke("plugin:dialog|save", {{"options", Json::object()}}).ok) << c.target;
    const auto reply = invoke("plugin:fs|write_text_file", {{"path", c.target.string()}, {"contents", "a,b\n"}});
    ASSERT_TRUE(reply.ok) << c.target << ": " << reply.value;
    struct stat written {};
    ASSERT_EQ(::stat(c.target.c_str(), &written), 0) << c.target;
    // The mask 0777 drops the file type bits and leaves the permissions to compare.
    EXPECT_EQ(written.st_mode & 0777, c.mode) << c.target;
    std::ifstream in(c.target);
    // Exactly the new text: for the file that existed before, nothing of `old` may remain.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a,b\n") << c.target;
  }
}

TEST_F(RouterTest, OpenPathReachesOnlyTheInstallationFolders) {
  start_up();
  EXPECT_TRUE(invoke("plugin:opener|open_path", {{"path", (dir_ / "data" / "backups").string()}}).ok);
  EXPECT_TRUE(invoke("plugin:opener|open_path", {{"path", (dir_ / "logs").string()}}).ok);
  // The second path begins with an allowed folder but climbs back to the temporary directory, so
  // comparing the beginning of the text would wrongly let it pass.
  for (const auto& other : {dir_.path(), dir_ / "data" / "backups" / ".." / "..", std::filesystem::path("/etc")})
    EXPECT_FALSE(invoke("plugin:opener|open_path", {{"path", other.string()}}).ok) << other;
}

}  // namespace
}  // namespace tolvane::commands
