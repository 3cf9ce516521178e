/*
 * Checks what start-up creates, what it refuses and which text it gives for each refusal. Most
 * tests call setup_runtime_on_app_start on a temporary directory, and many do so twice: a first
 * start builds a healthy shop, the test then alters its files, and a second start with a new
 * ManagedState must cope or refuse. Where a test changes database files by hand, the first start's
 * tasks and connections should be finished beforehand. The last tests cover the claim on the data
 * directory and the path checks that come before a backup.
 */
#include "runtime/startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "database/connection.h"
#include "database/schema.h"
#include "runtime/backup_paths.h"
#include "runtime/database_presence.h"
#include "service/os_secret_store.h"
#include "support/temp_dir.h"

namespace tolvane::runtime {
namespace {

TEST(StartUp, FirstStartLaysOutEveryFolderAndRegistersTheState) {
  testing::TempDir dir;
  TaskPool pool(1);
  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, {dir / "home/data", dir / "home/logs"}, pool);
  ASSERT_TRUE(ready) << ready.error();

  for (const char* folder : {"data", "data/attachments", "data/backups", "data/exports", "data/imports", "logs"})
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home" / folder)) << folder;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "home/data/tolvane.sqlite3"));

  ASSERT_TRUE(state.application());
  EXPECT_EQ(state.application()->database.path, dir / "home/data/tolvane.sqlite3");
  EXPECT_EQ(state.application()->backup.backup_directory, dir / "home/data/backups");
  // A session holder is registered, but it holds no current session yet. The pointer is tested
  // first, so a missing holder fails the check instead of crashing the test.
  EXPECT_TRUE(state.session() && !state.session()->current());
  EXPECT_TRUE(state.triggers() && !state.triggers()->exit_backup_handled);
  ASSERT_TRUE(state.service() && state.service()->secret_store);
  EXPECT_EQ(state.service()->secret_store->debug_name(), "OsSecretStore");
  EXPECT_FALSE(service::service_admin_last_activity(state.service()->admin_session));
}

// The process-wide store may have been set by an earlier test in the same process, so the result
// of the first call is dropped and whatever is installed afterwards is taken as the reference. The
// second state uses the store it was given, while the process-wide one stays as it was.
TEST(StartUp, TheProcessWideSecretStoreKeepsTheFirstStoreInstalled) {
  (void)build_service_state(std::make_shared<service::OsSecretStore>());
  const auto installed = service::process_secret_store();
  ASSERT_TRUE(installed);
  const auto second_store = std::make_shared<service::OsSecretStore>();
  const auto second = build_service_state(second_store);
  EXPECT_EQ(second->secret_store, second_store);
  EXPECT_EQ(service::process_secret_store(), installed);
}

TEST(StartUp, AnUnresolvedDirectoryStopsWithTheShellText) {
  testing::TempDir dir;
  TaskPool pool(1);
  ManagedState state;
  // Each directory is either a path or the text of why it could not be found. That text must come
  // back unchanged.
  auto ready = setup_runtime_on_app_start(state, {Unexpected(std::string("unknown path")), dir / "logs"}, pool);
  ASSERT_FALSE(ready);
  EXPECT_EQ(ready.error(), "unknown path");
  EXPECT_FALSE(state.application());
}

TEST(StartUp, AFolderThatCannotBeCreatedNamesItsRole) {
  struct Case {
    const char* blocked;  // a file standing where this folder must go
    const char* role;
  };
  const Case cases[] = {{"data", "business data"},  {"data/attachments", "attachments"}, {"data/backups", "backup"},
                        {"data/exports", "export"}, {"data/imports", "import"},          {"logs", "logs"}};
  for (const auto& c : cases) {
    testing::TempDir dir;
    TaskPool pool(1);
    // Only the parent is created, so that the blocking file can be written. For "data/backups"
    // this makes "data" and leaves "backups" to be a plain file.
    std::filesystem::create_directories((dir / c.blocked).parent_path());
    std::ofstream(dir / c.blocked) << "not a folder";
    ManagedState state;
    auto ready = setup_runtime_on_app_start(state, {dir / "data", dir / "logs"}, pool);
    ASSERT_FALSE(ready) << c.blocked;
    // Only the start of the message is compared, because what follows the colon is the reason for
    // the failure. For "data/exports" it begins "Tolvane could not create its export directory
    // at", then the full path.
    const std::string prefix =
        "Tolvane could not create its " + std::string(c.role) + " directory at " + (dir / c.blocked).string() + ": ";
    EXPECT_EQ(ready.error().substr(0, prefix.size()), prefix) << ready.error();
    EXPECT_FALSE(state.application());
  }
}

TEST(StartUp, ADatabaseFromANewerReleaseStopsStartUp) {
  testing::TempDir dir;
  TaskPool pool(1);
  {
    ManagedState first;
    ASSERT_TRUE(setup_runtime_on_app_start(first, {dir / "data", dir / "logs"}, pool));
  }
  auto connection = database::open_connection(dir / "data/tolvane.sqlite3");
  ASSERT_TRUE(connection);
  // SQLite keeps user_version in the database file for the application's own use. One above the
  // newest known schema is the smallest value that must be refused.
  connection->exec("PRAGMA user_version = " + std::to_string(database::kNewestSchemaVersion + 1));

  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, {dir / "data", dir / "logs"}, pool);
  ASSERT_FALSE(ready);
  EXPECT_EQ(ready.error(), "this database was created by a newer Tolvane version (schema " +
                               std::to_string(database::kNewestSchemaVersion + 1) + ", supported " +
                               std::to_string(database::kNewestSchemaVersion) + ")");
}

TEST(StartUp, AShopWithARowNamingARecordThatIsGoneIsRefusedNamingTheRow) {
  testing::TempDir dir;
  TaskPool pool(1);
  const ShellDirectories directories{dir / "data", dir / "logs"};
  {
    ManagedState first;
    ASSERT_TRUE(setup_runtime_on_app_start(first, directories, pool));
  }
  // Lets the tasks of the first start finish before the database is edited behind the
  // application's back.
  pool.join();
  {
    auto connection = database::open_connection(dir / "data/tolvane.sqlite3");
    ASSERT_TRUE(connection);
    // With foreign keys enforced, SQLite would reject a pet whose client 99 does not exist, so
    // enforcement is turned off for this connection. The checkpoint moves the row from the log
    // into the database file itself. The second start must then name table pets, row 12 and the
    // missing table's name, clients.
    connection->exec(
        "PRAGMA foreign_keys = OFF; INSERT INTO pets (id, client_id, name) VALUES (12, 99, 'Biscuit');"
        "PRAGMA wal_checkpoint(TRUNCATE);");
  }

  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, directories, pool);
  ASSERT_FALSE(ready);
  EXPECT_EQ(ready.error(), "Tolvane will not start: the shop database " + (dir / "data/tolvane.sqlite3").string() +
                               " is damaged (database integrity check failed: pets row 12 references clients). It "
                               "has been left as it is; the shop's backups are in " +
                               (dir / "data/backups").string() + ".");
  EXPECT_FALSE(state.application());
}

// A missing database alone looks just like a first start, so the marker file tells the two apart.
// With no marker and no database a new shop is created; with a marker but no database, start-up is
// refused and no file is made. A folder that has a database but no marker gets one at its next
// start, so it is covered from then on.
TEST(StartUp, AShopWhoseDatabaseWentMissingIsNeverReplacedByAnEmptyOne) {
  testing::TempDir dir;
  TaskPool pool(1);
  const ShellDirectories directories{dir / "data", dir / "logs"};
  const auto database = dir / "data/tolvane.sqlite3";
  const auto marker = dir / "data" / std::string(kDatabaseMarkerName);
  {
    ManagedState first;
    ASSERT_TRUE(setup_runtime_on_app_start(first, directories, pool));
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(marker)) << "the first start remembers that the shop has a database";

  // A folder from before the marker gets it at its next start.
  std::filesystem::remove(marker);
  {
    ManagedState again;
    ASSERT_TRUE(setup_runtime_on_app_start(again, directories, pool));
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(marker));

  std::filesystem::remove(database);
  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, directories, pool);
  ASSERT_FALSE(ready);
  EXPECT_EQ(ready.error(), "Tolvane will not start: the shop database " + database.string() +
                               " is missing, and starting would replace the shop with an empty one. The shop's "
                               "backups are in " +
                               (dir / "data/backups").string() + ".");
  // A refusal that still created an empty file would make the loss look like a working shop at the
  // next start.
  EXPECT_FALSE(std::filesystem::exists(database));
  EXPECT_FALSE(state.application());
}

TEST(StartUp, AShopWhoseDatabaseWasEmptiedIsRefusedAndTheFileLeftAsItWas) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A SQLite header is 100 bytes long and begins with a 16-byte text that includes its closing
  // null. The second case is 16 + 34 = 50 bytes, a right beginning cut short; the third has the
  // full 100 bytes but the wrong beginning. The explicit length 16 is needed because a string
  // built from the bare literal would stop before the null.
  const Case cases[] = {
      {"cut to nothing", ""},
      {"cut inside the header", std::string("SQLite format 3\0", 16) + std::string(34, '\x01')},
      {"a header's length of something else", std::string(100, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    TaskPool pool(1);
    const ShellDirectories directories{dir / "data", dir / "logs"};
    const auto database = dir / "data/tolvane.sqlite3";
    {
      ManagedState first;
      ASSERT_TRUE(setup_runtime_on_app_start(first, directories, pool));
    }
    pool.join();
    // Pages left in the old log could otherwise still be read as part of the shop. The removal
    // also gives meaning to the last check, that the refused start made no new log.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(database.string() + suffix);
    std::ofstream(database, std::ios::binary | std::ios::trunc) << c.bytes;

    ManagedState state;
    auto ready = setup_runtime_on_app_start(state, directories, pool);
    ASSERT_FALSE(ready);
    EXPECT_EQ(ready.error(), "Tolvane will not start: the shop database " + database.string() +
                                 " holds no shop data, and starting would replace the shop with an empty one. The "
                                 "shop's backups are in " +
                                 (dir / "data/backups").string() + ".");
    EXPECT_FALSE(state.application());
    // The bytes are read back in binary and compared whole, so even a header written into the
    // empty file would be noticed.
    std::ifstream kept(database, std::ios::binary);
    const std::string left((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(left, c.bytes) << "the file is left as it was";
    EXPECT_FALSE(std::filesystem::exists(database.string() + "-wal"));
  }
}

TEST(StartUp, SweepsTheStagingFolderOfABackupKilledInAnEarlierRun) {
  testing::TempDir dir;
  TaskPool pool(1);
  const ShellDirectories directories{dir / "data", dir / "logs"};
  {
    ManagedState first;
    ASSERT_TRUE(setup_runtime_on_app_start(first, directories, pool));
  }
  pool.join();
  const auto staging = dir / "data/backups/.tolvane-backup-stage-k1LLed";
  std::filesystem::create_directories(staging);
  std::ofstream(staging / "tolvane.sqlite3") << "snapshot";
  // The date is set last, because writing a file into the folder updates the folder's own time. It
  // makes the folder an hour old, as one from an earlier run would be.
  std::filesystem::last_write_time(staging, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, directories, pool);
  ASSERT_TRUE(ready) << ready.error();
  // The pool is not joined first, so the sweep has to be done by the time start-up returns.
  EXPECT_FALSE(std::filesystem::exists(staging));
}

TEST(StartUp, OneProcessAtATimeClaimsTheDataDirectory) {
  testing::TempDir dir;
  const ShellDirectories directories{dir / "data", dir / "logs"};
  {
    auto first = claim_data_directory(directories);
    ASSERT_TRUE(first) << first.error();
    // The second claim is refused even inside the same process, as long as `first` is alive. Once
    // the block ends, a new claim succeeds without any explicit release.
    auto second = claim_data_directory(directories);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "Tolvane is already open on this computer.");
  }
  EXPECT_TRUE(claim_data_directory(directories)) << "the lock goes with its holder";
}

TEST(PathInsideBaseDir, JudgesComponentsNotText) {
  struct Case {
    const char* base;
    const char* path;
    bool inside;
  };
  // None of these paths needs to exist, as they are judged by their parts alone. A "." is
  // harmless, but ".." is refused: "/d/data/a/../../x" begins with the base and yet leads to
  // "/d/x".
  const Case cases[] = {
      {"/d/data", "/d/data/tolvane.sqlite3", true},
      {"/d/data", "/d/data/./attachments", true},
      {"/d/data/", "/d/data/backups", true},
      {"/d/data", "/d/data", false},              // nothing after the base
      {"/d/data", "/d/data-old/backups", false},  // a text prefix is not a folder
      {"/d/data", "/d/data/../elsewhere", false},
      {"/d/data", "/d/data/a/../../x", false},
      {"/d/data", "/etc/passwd", false},
      {"/d/data", "relative/data/x", false},
  };
  for (const auto& c : cases) {
    auto checked = path_inside_base_dir(c.base, c.path);
    EXPECT_EQ(checked.has_value(), c.inside) << c.base << " ∋ " << c.path;
    if (!checked) {
      EXPECT_EQ(checked.error().technical_text(), std::string("unsafe or non-portable archive path: ") + c.path);
    }
  }
}

TEST(PrepareBackupDirectory, RefusesPathsOutsideTheDataDirectoryAndAForeignDatabaseFile) {
  testing::TempDir dir;
  auto paths = runtime_paths_for(dir / "data", dir / "logs");

  // One field is changed in a copy, so the database path still matches and the refusal can only
  // come from the attachments folder.
  auto outside = paths;
  outside.attachments_directory = dir / "elsewhere/attachments";
  auto refused = prepare_backup_directory(outside.database_path, outside);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().technical_text(),
            "unsafe or non-portable archive path: " + (dir / "elsewhere/attachments").string());

  // Here the paths are in order and the database file is the odd one: it lies inside the data
  // directory but is not the one the paths name.
  auto foreign = prepare_backup_directory(dir / "data/other.sqlite3", paths);
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error().technical_text(),
            "invalid Tolvane backup: database handle and application paths refer to different files");

  // The refused calls are followed by one with matching values, which also creates the backup
  // folder; no start-up has run here to make it.
  auto prepared = prepare_backup_directory(paths.database_path, paths);
  ASSERT_TRUE(prepared);
  EXPECT_TRUE(std::filesystem::is_directory(paths.backup_directory));
  EXPECT_EQ(prepared->database_file, paths.database_path);
}

}  // namespace
}  // namespace tolvane::runtime
