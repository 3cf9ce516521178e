#include "runtime/database_presence.h"

#include <fmt/format.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "database/connection.h"
#include "repository/clients/client_operations.h"
#include "runtime/clean_end_note.h"
#include "runtime/logging.h"
#include "runtime/startup.h"
#include "support/migrated_database_copy.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/sha256.h"

namespace tolvane::runtime {
namespace {

std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry under `root` with its mode and what it holds: a file's
// checksum, a link's target, or nothing for a folder.
std::map<std::string, std::string> tree_of(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto relative = std::filesystem::relative(entry.path(), root).string();
    struct stat status {};
    ::lstat(entry.path().c_str(), &status);
    const std::string mode = fmt::format("{:04o} ", status.st_mode & 07777);
    if (entry.is_symlink())
      tree[relative] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      tree[relative] = mode + sha256_hex_of_bytes(file_bytes(entry.path()));
    else
      tree[relative] = mode + (entry.is_directory() ? "folder" : "other");
  }
  return tree;
}

// A shop that has had its database: laid out by a first start, the marker
// beside its database, which is one whole file, as a closed database is.
void make_shop(const ShellDirectories& directories, TaskPool& pool) {
  {
    ManagedState first;
    auto ready = setup_runtime_on_app_start(first, directories, pool);
    ASSERT_TRUE(ready) << ready.error();
  }
  pool.join();
  const auto database = *directories.data_directory / "tolvane.sqlite3";
  for (const char* sidecar : {"-wal", "-shm"}) std::filesystem::remove(database.string() + sidecar);
  testing::write_migrated_database(database);
}

// The ways a shop's database goes missing or breaks between two starts, each
// refused by the next start with a sentence that names the shop's backups,
// kept in the log, nothing at the database's place or beside it changed.
TEST(UnreadableShopDatabase, EveryWayTheFileGoesMissingOrBreaksIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* story;
    // Breaks the database at `database`; `outside` is a folder beside the data folder.
    std::function<void(const std::filesystem::path& database, const std::filesystem::path& outside)> damage;
    const char* what_happened;  // as the sentence says it, after the database's path
  };
  const auto cut_to = [](std::uintmax_t bytes) {
    return [bytes](const std::filesystem::path& database, const std::filesystem::path&) {
      std::filesystem::resize_file(database, bytes);
    };
  };
  const Case cases[] = {
      {"missing", [](const auto& database, const auto&) { std::filesystem::remove(database); }, "is missing"},
      {"a link to nothing (a drive not mounted)",
       [](const auto& database, const auto& outside) {
         std::filesystem::remove(database);
         std::filesystem::create_symlink(outside / "unmounted/tolvane.sqlite3", database);
       },
       "is a link to "},
      {"a link to a folder",
       [](const auto& database, const auto& outside) {
         std::filesystem::remove(database);
         std::filesystem::create_symlink(outside, database);
       },
       "is a folder, not a file"},
      {"a folder in its place",
       [](const auto& database, const auto&) {
         std::filesystem::remove(database);
         std::filesystem::create_directory(database);
       },
       "is a folder, not a file"},
      {"0 bytes", cut_to(0), "holds no shop data"},
      {"50 bytes", cut_to(50), "holds no shop data"},
      {"4,096 bytes, the header intact", cut_to(4096), "is damaged (it holds 4096 bytes of the "},
      {"half a file, the header intact",
       [](const auto& database, const auto&) {
         std::filesystem::resize_file(database, std::filesystem::file_size(database) / 2);
       },
       "is damaged (it holds "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    testing::TempDir dir;
    TaskPool pool(1);
    const ShellDirectories directories{dir / "data", dir / "logs"};
    const auto database = dir / "data/tolvane.sqlite3";
    make_shop(directories, pool);
    std::filesystem::create_directories(dir / "outside");
    c.damage(database, dir / "outside");
    const auto data_before = tree_of(dir / "data");
    const auto outside_before = tree_of(dir / "outside");

    start_log(dir / "logs", kProductName, false);
    ManagedState state;
    auto ready = setup_runtime_on_app_start(state, directories, pool);
    stop_log();

    ASSERT_FALSE(ready);
    const std::string opening = "Tolvane will not start: the shop database " + database.string() + " ";
    const std::string closing = "backups are in " + (dir / "data/backups").string() + ".";
    EXPECT_EQ(ready.error().substr(0, opening.size() + std::strlen(c.what_happened)), opening + c.what_happened)
        << ready.error();
    EXPECT_TRUE(ready.error().ends_with(closing)) << ready.error();
    EXPECT_FALSE(state.application());
    EXPECT_NE(file_bytes(log_file_path(dir / "logs", kProductName)).find(ready.error()), std::string::npos)
        << "the log keeps the sentence";
    EXPECT_EQ(tree_of(dir / "data"), data_before) << "nothing in the data folder changed or was created";
    EXPECT_EQ(tree_of(dir / "outside"), outside_before) << "nothing was written where a link points";
  }
}

// Damage that leaves the file's length alone is found by SQLite as the
// database opens: the same refusal, with what SQLite said.
TEST(UnreadableShopDatabase, AFileSQLiteFindsMalformedIsRefusedWithWhatItSaid) {
  testing::TempDir dir;
  TaskPool pool(1);
  const ShellDirectories directories{dir / "data", dir / "logs"};
  const auto database = dir / "data/tolvane.sqlite3";
  make_shop(directories, pool);
  {
    // Page 1's b-tree header (after the 100-byte file header) says its
    // page is of a kind no b-tree page is.
    std::fstream file(database, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(100);
    file.put('\x7f');
  }
  const std::string before = file_bytes(database);

  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, directories, pool);
  ASSERT_FALSE(ready);
  EXPECT_EQ(ready.error(), "Tolvane will not start: the shop database " + database.string() +
                               " is damaged (database error: database disk image is malformed). It has been left "
                               "as it is; the shop's backups are in " +
                               (dir / "data/backups").string() + ".");
  EXPECT_EQ(file_bytes(database), before);
}

// A plain SQLite connection of the test's own, outside the program's gate.
class RawDatabase {
 public:
  explicit RawDatabase(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &handle_); }
  ~RawDatabase() { sqlite3_close(handle_); }
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;
  void exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
      ADD_FAILURE() << sql << ": " << error;
    sqlite3_free(error);
  }
  // Rows to `table` in one transaction, as many as fill some pages.
  void add_rows(const char* table) {
    exec("BEGIN");
    for (int row = 0; row < 2000; ++row)
      exec(fmt::format("INSERT INTO {} VALUES ('row {} of one shop, not of the other')", table, row));
    exec("COMMIT");
  }

 private:
  sqlite3* handle_ = nullptr;
};

// The sentence of a start that cannot tell that the -wal beside the shop
// database was written for it.
std::string log_of_another_copy(const std::filesystem::path& data) {
  return "Tolvane will not start: it cannot tell that the changes held in the file tolvane.sqlite3-wal were made to "
         "the shop database " +
         (data / "tolvane.sqlite3").string() +
         " beside it, which may have been copied in from another computer or from another copy of the shop. "
         "Applying them to the wrong copy would mix two copies of the shop, so everything in " +
         data.string() +
         " has been left as it is. Keep every file in that folder where it is: tolvane.sqlite3-wal may hold the last "
         "changes saved in the shop, and moving or deleting it would lose them. If a shop database was put in that "
         "folder by hand, put back the one that was there before and start Tolvane again. The shop's backups are "
         "in " +
         (data / "backups").string() + ".";
}

// A shop's file replaced by hand with another shop's healthy one, while the
// first shop's write-ahead log, written by a program that keeps no record of
// its file, stays beside it: nothing shows the log's pages belong to the new
// file. The start refuses and leaves the file, the log and the folder byte
// for byte and mode for mode as they were.
TEST(UnreadableShopDatabase, ALogLeftBesideAFileCopiedOverItByAnotherProgramIsNeverApplied) {
  testing::TempDir dir;
  TaskPool pool(1);
  const ShellDirectories directories{dir / "data", dir / "logs"};
  const auto database = dir / "data/tolvane.sqlite3";
  make_shop(directories, pool);
  // Both shops start from the same file, then each gains rows of its own.
  RawDatabase(database).exec("CREATE TABLE this_shop (note TEXT); CREATE TABLE other_shop (note TEXT)");
  const auto other = dir / "other/tolvane.sqlite3";
  std::filesystem::create_directories(other.parent_path());
  std::filesystem::copy_file(database, other);
  RawDatabase(other).add_rows("other_shop");
  {
    // This shop's last rows are in its log when the computer stops.
    RawDatabase shop(database);
    shop.exec("PRAGMA wal_autocheckpoint = 0");
    shop.add_rows("this_shop");
    std::filesystem::copy_file(database.string() + "-wal", dir / "left.wal");
  }
  std::filesystem::remove(database.string() + "-shm");
  std::filesystem::copy_file(other, database, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(dir / "left.wal", database.string() + "-wal",
                             std::filesystem::copy_options::overwrite_existing);
  const auto before = tree_of(dir / "data");

  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, directories, pool);
  ASSERT_FALSE(ready);
  EXPECT_EQ(ready.error(), log_of_another_copy(dir / "data"));
  EXPECT_EQ(tree_of(dir / "data"), before) << "the file, its log and its folder are as they were";
}

// Clients saved through the repository, one change each, named after their shop.
[[nodiscard]] bool add_clients(const std::filesystem::path& database, int count, std::string_view shop) {
  static int added = 0;
  for (int i = 0; i < count; ++i, ++added) {
    repository::ClientWriteInput client;
    client.first_name = fmt::format("{} {}", shop, i);
    client.last_name = "Client";
    client.primary_phone = fmt::format("54155{:05}", added);
    client.preferred_contact_method = "phone";
    if (!repository::create_client(database, client)) return false;
  }
  return true;
}

// A run of the shop that saves `count` clients and ends as the window's close ends it.
void run_shop_cleanly(const ShellDirectories& directories, int count, std::string_view shop) {
  TaskPool pool(1);
  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, directories, pool);
  ASSERT_TRUE(ready) << ready.error();
  ASSERT_TRUE(add_clients(*directories.data_directory / "tolvane.sqlite3", count, shop));
  pool.join();
  end_runtime(state);
}

// What the log of a killed run holds: the pages its changes wrote; or every
// page of the file (as a small shop's log can), so that SQLite, applying it
// to any copy of the shop, finds nothing wrong with the result; or its
// changes and a pet whose owner is gone, saved with foreign keys off, which
// only a full check of the links finds.
enum class LogHolds { its_changes, every_page, a_lost_owner };

constexpr const char* kLostOwnerPet = "INSERT INTO pets (id, client_id, name) VALUES (12, 99, 'Biscuit')";

// The statements a killed run ends with, for what its log is to hold.
std::string last_statements(LogHolds holds) {
  switch (holds) {
    case LogHolds::its_changes:
      return {};
    case LogHolds::every_page:
      return "VACUUM";
    case LogHolds::a_lost_owner:
      return std::string("PRAGMA foreign_keys = OFF; ") + kLostOwnerPet;
  }
  return {};
}

// A run of the shop in a process of its own that saves `count` clients and
// is then killed (kill -9): their changes stay in the write-ahead log beside
// the file, with its shared-memory index.
void run_shop_until_killed(const ShellDirectories& directories, int count, std::string_view shop,
                           LogHolds holds = LogHolds::its_changes) {
  int saved[2];
  ASSERT_EQ(::pipe(saved), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(saved[0]);
    TaskPool pool(1);
    ManagedState state;
    const auto database = *directories.data_directory / "tolvane.sqlite3";
    bool ok = setup_runtime_on_app_start(state, directories, pool) && add_clients(database, count, shop);
    if (const std::string last = last_statements(holds); ok && !last.empty()) {
      auto connection = database::open_connection(database);
      try {
        ok = connection.has_value();
        if (ok) connection->exec(last);
      } catch (const database::SqliteError&) {
        ok = false;
      }
    }
    (void)write_all(saved[1], ok ? "y" : "n");
    ::pause();
    ::_exit(0);
  }
  ::close(saved[1]);
  char answer = 0;
  const bool told = ::read(saved[0], &answer, 1) == 1;
  ::close(saved[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(told && answer == 'y') << "the killed run could not save its clients";
  const auto log = *directories.data_directory / "tolvane.sqlite3-wal";
  ASSERT_TRUE(std::filesystem::exists(log) && std::filesystem::file_size(log) > 0) << "no log was left";
}

// The shop's client names, once a start has opened it.
std::vector<std::string> client_names(const std::filesystem::path& database) {
  auto connection = database::open_connection(database);
  EXPECT_TRUE(connection);
  if (!connection) return {};
  std::vector<std::string> names;
  auto rows = connection->prepare("SELECT first_name FROM clients ORDER BY id");
  while (rows.step()) names.push_back(rows.column_text(0));
  return names;
}

std::vector<std::string> named(std::string_view shop, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(fmt::format("{} {}", shop, i));
  return names;
}

// The purpose of the write-ahead log: a shop killed in the middle of its day
// opens at the next start with everything it saved.
TEST(WriteAheadLogAtStart, TheLogOfAShopKilledMidDayIsAppliedToItsOwnFile) {
  testing::TempDir dir;
  const ShellDirectories directories{dir / "data", dir / "logs"};
  run_shop_cleanly(directories, 3, "Morning");
  run_shop_until_killed(directories, 5, "Afternoon");

  TaskPool pool(1);
  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, directories, pool);
  ASSERT_TRUE(ready) << ready.error();
  std::vector<std::string> expected = named("Morning", 3);
  for (const auto& name : named("Afternoon", 5)) expected.push_back(name);
  EXPECT_EQ(client_names(dir / "data/tolvane.sqlite3"), expected);
  EXPECT_TRUE(database::verify_database_integrity(dir / "data/tolvane.sqlite3"));
}

// After a kill, a file and log that nothing else wrote since the killed run
// recorded them open without every row's links read again, as after a clean
// end: the pet whose owner is gone, saved behind the links' back, goes
// unnoticed. Anything that wrote the file since, or a record that says the
// file may have been changing, brings the full check back, which finds it;
// that refusal changes nothing, neither the file, its log and -shm, nor the
// record of the file or a mode, so a log put back later is judged as before.
TEST(WriteAheadLogAtStart, AfterAKillOnlyAFileAsTheKilledRunRecordedItOpensWithoutItsLinksReadAgain) {
  const struct {
    const char* story;
    std::function<void(const std::filesystem::path& data)> after_the_kill;
    bool links_read;
  } cases[] = {
      {"nothing touched it", [](const std::filesystem::path&) {}, false},
      {"another program saved a change and folded the log in",
       [](const std::filesystem::path& data) {
         sqlite3* other = nullptr;
         ASSERT_EQ(sqlite3_open((data / "tolvane.sqlite3").c_str(), &other), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(other, "UPDATE clients SET first_name = first_name || '!' WHERE id = 1", nullptr,
                                nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(other);
       },
       true},
      {"the record says the file may have been changing",
       [](const std::filesystem::path& data) {
         const auto record = data / std::string(kDatabaseIdentityName);
         std::string text = file_bytes(record);
         const auto at = text.find("state settled");
         ASSERT_NE(at, std::string::npos) << text;
         text.replace(at, 13, "state changing");
         std::ofstream(record, std::ios::binary | std::ios::trunc) << text;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    testing::TempDir dir;
    const ShellDirectories directories{dir / "data", dir / "logs"};
    run_shop_cleanly(directories, 3, "Morning");
    run_shop_until_killed(directories, 5, "Afternoon", LogHolds::a_lost_owner);
    c.after_the_kill(dir / "data");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const auto before = tree_of(dir / "data");

    TaskPool pool(1);
    ManagedState state;
    auto ready = setup_runtime_on_app_start(state, directories, pool);
    if (!c.links_read) {
      ASSERT_TRUE(ready) << "the links were read again: " << ready.error();
      EXPECT_EQ(client_names(dir / "data/tolvane.sqlite3").size(), 8U);
      continue;
    }
    ASSERT_FALSE(ready) << "the lost owner went unnoticed";
    EXPECT_NE(ready.error().find("pets row 12 references clients"), std::string::npos) << ready.error();
    EXPECT_EQ(tree_of(dir / "data"), before) << "the refused start changed the data folder";
  }
}

// A shop killed with its last changes in its log, then its database file
// copied over by hand with another healthy file, the -wal and -shm left as
// they were: the log was not written for that file, and the start refuses,
// every file at the shop's place byte for byte and mode for mode as it was.
TEST(WriteAheadLogAtStart, TheLogOfAnotherCopyIsNeverAppliedAndEveryFileIsLeftAsItWas) {
  struct Case {
    const char* story;
    // Runs the shop at `shop` (killing its last run) and answers the file copied over its database.
    std::function<std::filesystem::path(const ShellDirectories& shop, const ShellDirectories& other)> copy_in;
    std::size_t clients_in_copy;
  };
  const auto database_of = [](const ShellDirectories& directories) {
    return *directories.data_directory / "tolvane.sqlite3";
  };
  const Case cases[] = {
      {"another shop's file",
       [&](const ShellDirectories& shop, const ShellDirectories& other) {
         run_shop_until_killed(shop, 5, "Ours", LogHolds::every_page);
         run_shop_cleanly(other, 7, "Theirs");
         return database_of(other);
       },
       7},
      {"an older copy of the same shop",
       [&](const ShellDirectories& shop, const ShellDirectories& other) {
         run_shop_cleanly(shop, 3, "Ours");
         std::filesystem::create_directories(*other.data_directory);
         std::filesystem::copy_file(database_of(shop), database_of(other));
         run_shop_cleanly(shop, 40, "Later");
         run_shop_until_killed(shop, 5, "Last", LogHolds::every_page);
         return database_of(other);
       },
       3},
      {"a newer copy of the same shop",
       [&](const ShellDirectories& shop, const ShellDirectories& other) {
         run_shop_cleanly(shop, 3, "Ours");
         std::filesystem::create_directories(*other.data_directory);
         std::filesystem::copy_file(database_of(shop), database_of(other));
         run_shop_cleanly(other, 40, "Elsewhere");
         run_shop_until_killed(shop, 5, "Last", LogHolds::every_page);
         return database_of(other);
       },
       43},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    testing::TempDir dir;
    const ShellDirectories shop{dir / "data", dir / "logs"};
    const ShellDirectories other{dir / "other", dir / "other-logs"};
    const std::filesystem::path copy = c.copy_in(shop, other);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // As `cp` does it: the same file, its bytes replaced.
    std::filesystem::copy_file(copy, database_of(shop), std::filesystem::copy_options::overwrite_existing);
    const auto before = tree_of(dir / "data");

    TaskPool pool(1);
    ManagedState state;
    auto ready = setup_runtime_on_app_start(state, shop, pool);
    if (ready) {
      ADD_FAILURE() << "opened with " << client_names(database_of(shop)).size() << " clients, the copy has "
                    << c.clients_in_copy;
      continue;
    }
    EXPECT_EQ(ready.error(), log_of_another_copy(dir / "data"));
    EXPECT_EQ(tree_of(dir / "data"), before) << "the database, its -wal and -shm are as they were";
  }
}

// A pet whose owner is gone, saved by another program after a clean end: the
// start refuses, and the note of that end and the record of the file stay as
// they were, so that nothing judges the file differently afterwards.
TEST(WriteAheadLogAtStart, AStartRefusedAfterACleanEndKeepsItsNoteAndRecord) {
  testing::TempDir dir;
  const ShellDirectories directories{dir / "data", dir / "logs"};
  run_shop_cleanly(directories, 3, "Morning");
  ASSERT_TRUE(std::filesystem::exists(dir / "data" / std::string(kCleanEndNoteName)));
  RawDatabase(dir / "data/tolvane.sqlite3").exec(kLostOwnerPet);
  const auto before = tree_of(dir / "data");

  TaskPool pool(1);
  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, directories, pool);
  ASSERT_FALSE(ready) << "the lost owner went unnoticed";
  EXPECT_NE(ready.error().find("pets row 12 references clients"), std::string::npos) << ready.error();
  EXPECT_EQ(tree_of(dir / "data"), before) << "the refused start changed the data folder";
}

// A rollback journal another copy of the shop left when a save was cut
// short there, put beside a shop that closed cleanly. The shop writes through
// its write-ahead log, so a journal SQLite would play into the file is never
// its own: the start refuses and every byte stays as it was. A journal SQLite
// ignores (empty, or its header zeroed as its save ended) is left alone, and
// the shop opens as it was.
TEST(WriteAheadLogAtStart, ARollbackJournalBesideTheShopIsNeverPlayedIntoIt) {
  const struct {
    const char* story;
    // Turns another copy's journal into what is put beside the shop.
    std::function<void(std::string& journal)> left;
    bool hot;
  } cases[] = {
      {"a journal of a save cut short", [](std::string&) {}, true},
      {"an empty journal", [](std::string& journal) { journal.clear(); }, false},
      {"a journal whose header was zeroed", [](std::string& journal) { journal.replace(0, 28, 28, '\0'); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    testing::TempDir dir;
    const ShellDirectories directories{dir / "data", dir / "logs"};
    run_shop_cleanly(directories, 3, "Ours");
    const auto database = dir / "data/tolvane.sqlite3";
    // Another copy, taken before the shop's last day and written in rollback
    // mode with a cache so small that its save spills pages into the file
    // before it ends: its journal then holds that copy's pages as they were,
    // and is what a crash there leaves.
    const auto other = dir / "other/tolvane.sqlite3";
    std::filesystem::create_directories(other.parent_path());
    std::filesystem::copy_file(database, other);
    run_shop_cleanly(directories, 5, "Later");
    std::string journal;
    {
      RawDatabase copy(other);
      copy.exec("PRAGMA journal_mode = DELETE; PRAGMA cache_size = 10; BEGIN");
      copy.exec("UPDATE clients SET first_name = 'Theirs'");
      copy.exec("CREATE TABLE other_copy (note TEXT)");
      for (int row = 0; row < 2000; ++row)
        copy.exec(fmt::format("INSERT INTO other_copy VALUES ('row {} of the other copy of the shop')", row));
      journal = file_bytes(other.string() + "-journal");
      copy.exec("ROLLBACK");
    }
    ASSERT_GT(journal.size(), 512U) << "the other copy's save left no journal";
    c.left(journal);
    std::ofstream(database.string() + "-journal", std::ios::binary) << journal;
    const auto before = tree_of(dir / "data");

    TaskPool pool(1);
    ManagedState state;
    auto ready = setup_runtime_on_app_start(state, directories, pool);
    if (!c.hot) {
      ASSERT_TRUE(ready) << ready.error();
      std::vector<std::string> expected = named("Ours", 3);
      for (const auto& name : named("Later", 5)) expected.push_back(name);
      EXPECT_EQ(client_names(database), expected);
      EXPECT_EQ(file_bytes(database.string() + "-journal"), journal) << "the journal was changed";
      continue;
    }
    ASSERT_FALSE(ready) << "opened with " << client_names(database).size() << " clients";
    EXPECT_EQ(ready.error(),
              "Tolvane will not start: the file " + database.string() +
                  "-journal beside the shop database holds unfinished changes that another program or another copy "
                  "of the shop left there, never Tolvane's own, and opening the shop would write them into it. "
                  "Everything has been left as it is. Keep that file and the shop database where they are until "
                  "someone has found out where the file came from. The shop's backups are in " +
                  (dir / "data/backups").string() + ".");
    EXPECT_EQ(tree_of(dir / "data"), before) << "the database, the journal, the note or the record changed";
  }
}

// The log a killed run left, kept aside by hand, then put back beside the
// shop after later runs applied it, saved more and closed cleanly: its pages
// went into the file long ago, and playing them again would put the older
// pages over the later ones. Nothing has opened the file since its clean
// end, so no log beside it is the shop's own: the start refuses as for
// another copy's log, every file as it was, and once the log is taken away
// again the shop opens with every save.
TEST(WriteAheadLogAtStart, ALogOfAnEarlierRunPutBackAfterACleanEndIsNeverAppliedAgain) {
  const struct {
    const char* story;
    std::vector<int> later_runs;  // the clients each later run saves before its clean end
  } cases[] = {
      {"the next run saved clients", {4}},
      {"a run that saved nothing came last", {4, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    testing::TempDir dir;
    const ShellDirectories directories{dir / "data", dir / "logs"};
    const auto database = dir / "data/tolvane.sqlite3";
    run_shop_cleanly(directories, 3, "Morning");
    run_shop_until_killed(directories, 5, "Afternoon", LogHolds::every_page);
    for (const std::string sidecar : {"-wal", "-shm"})
      std::filesystem::copy_file(database.string() + sidecar, dir / ("kept" + sidecar));
    std::vector<std::string> expected = named("Morning", 3);
    for (const auto& name : named("Afternoon", 5)) expected.push_back(name);
    for (std::size_t run = 0; run < c.later_runs.size(); ++run) {
      const std::string shop = fmt::format("Later{}", run);
      run_shop_cleanly(directories, c.later_runs[run], shop);
      for (const auto& name : named(shop, c.later_runs[run])) expected.push_back(name);
    }
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(std::filesystem::exists(dir / "data" / std::string(kCleanEndNoteName)));
    for (const std::string sidecar : {"-wal", "-shm"})
      std::filesystem::copy_file(dir / ("kept" + sidecar), database.string() + sidecar);
    const auto before = tree_of(dir / "data");

    TaskPool pool(1);
    {
      ManagedState state;
      auto ready = setup_runtime_on_app_start(state, directories, pool);
      if (ready) {
        ADD_FAILURE() << "opened with " << client_names(database).size() << " clients of the " << expected.size()
                      << " saved";
        continue;
      }
      EXPECT_EQ(ready.error(), log_of_another_copy(dir / "data"));
      EXPECT_EQ(tree_of(dir / "data"), before) << "the database, its -wal and -shm are as they were";
    }
    for (const char* sidecar : {"-wal", "-shm"}) std::filesystem::remove(database.string() + sidecar);
    ManagedState state;
    auto ready = setup_runtime_on_app_start(state, directories, pool);
    ASSERT_TRUE(ready) << ready.error();
    EXPECT_EQ(client_names(database), expected);
  }
}

// A data folder copied whole after its shop was killed, as when a dead
// computer's folder is moved to a new one: the database, its log and the
// record of them arrive together, each a new file. The shop opens with every
// save, the killed run's included.
TEST(WriteAheadLogAtStart, AFolderCopiedWholeAfterAKillOpensWithEverySave) {
  for (const char* copy : {"cp -a data moved", "rsync -a data/ moved/", "cp -r data moved"}) {
    SCOPED_TRACE(copy);
    testing::TempDir dir;
    run_shop_cleanly({dir / "data", dir / "logs"}, 3, "Morning");
    run_shop_until_killed({dir / "data", dir / "logs"}, 5, "Afternoon");
    ASSERT_EQ(std::system(fmt::format("cd '{}' && {}", dir.path().string(), copy).c_str()), 0);
    std::filesystem::remove_all(dir / "data");

    TaskPool pool(1);
    ManagedState state;
    auto ready = setup_runtime_on_app_start(state, {dir / "moved", dir / "logs"}, pool);
    ASSERT_TRUE(ready) << ready.error();
    std::vector<std::string> expected = named("Morning", 3);
    for (const auto& name : named("Afternoon", 5)) expected.push_back(name);
    EXPECT_EQ(client_names(dir / "moved/tolvane.sqlite3"), expected);
  }
}

// A data folder holding only a -wal with a shop's changes, neither its
// database nor the marker: starting would begin an empty shop and SQLite
// would throw the log away. The start refuses and keeps it.
TEST(WriteAheadLogAtStart, ALogWithoutItsDatabaseIsKeptAndTheStartRefused) {
  testing::TempDir dir;
  const ShellDirectories directories{dir / "data", dir / "logs"};
  run_shop_until_killed(directories, 5, "Ours");
  std::filesystem::remove(dir / "data/tolvane.sqlite3");
  std::filesystem::remove(dir / "data" / std::string(kDatabaseMarkerName));
  const auto before = tree_of(dir / "data");

  TaskPool pool(1);
  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, directories, pool);
  ASSERT_FALSE(ready);
  const std::string database = (dir / "data/tolvane.sqlite3").string();
  EXPECT_EQ(ready.error(), "Tolvane will not start: the shop database " + database +
                               " is missing, but the file tolvane.sqlite3-wal beside it still holds changes made to "
                               "it, and starting would put an empty shop in its place. Everything has been left as "
                               "it is. Put the shop database back, or restore a backup; to start a new, empty shop "
                               "instead, first move tolvane.sqlite3-wal out of that folder. The shop's backups are "
                               "in " +
                               (dir / "data/backups").string() + ".");
  EXPECT_EQ(tree_of(dir / "data"), before) << "the -wal and -shm are as they were, and no database was made";
}

// Whoever runs this as root (as CI does) cannot see a read-only file, so the
// start runs as `nobody` there, in a process of its own, on a shop that
// user owns. Answers the refusal, or "started".
std::string start_as_a_user_who_is_not_root(const ShellDirectories& directories) {
  int answer[2];
  if (::pipe(answer) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    const bool dropped =
        ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
    std::string said = "could not drop root";
    if (dropped) {
      TaskPool pool(1);
      ManagedState state;
      auto ready = setup_runtime_on_app_start(state, directories, pool);
      said = ready ? "started" : ready.error();
    }
    (void)write_all(answer[1], said);
    ::_exit(0);
  }
  ::close(answer[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t got; (got = ::read(answer[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  ::close(answer[0]);
  ::waitpid(child, nullptr, 0);
  return said;
}

void give_to_nobody(const std::filesystem::path& root) {
  ASSERT_EQ(::lchown(root.c_str(), 65534, 65534), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
}

// A shop cannot run read-only: every change would fail once it was made. A
// database, or its folder, that this user may not change is refused at start
// with what to do, and nothing, modes included, is changed.
TEST(UnreadableShopDatabase, ADatabaseThisUserMayNotChangeIsRefusedAndKeepsItsMode) {
  struct Case {
    const char* story;
    const char* read_only;  // below the case's folder
    mode_t mode;
    const char* part;  // as the sentence names it, with {} for its path
  };
  const Case cases[] = {
      {"the file at 0444", "data/tolvane.sqlite3", 0444, "the shop database {}"},
      {"its folder at 0555", "data", 0555, "the folder {} that holds the shop database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    testing::TempDir dir;
    TaskPool pool(1);
    const ShellDirectories directories{dir / "data", dir / "logs"};
    make_shop(directories, pool);
    if (::geteuid() == 0) give_to_nobody(dir.path());
    std::filesystem::permissions(dir / c.read_only, static_cast<std::filesystem::perms>(c.mode));
    const auto before = tree_of(dir / "data");

    const std::string said = start_as_a_user_who_is_not_root(directories);

    EXPECT_EQ(said, fmt::format("Tolvane will not start: {} is read-only for this user, so nothing done in the shop "
                                "could be saved. Everything has been left as it is. Let this user change it (in its "
                                "Properties, under Permissions), then start Tolvane again. The shop's backups are in "
                                "{}.",
                                fmt::format(fmt::runtime(c.part), (dir / c.read_only).string()),
                                (dir / "data/backups").string()));
    EXPECT_EQ(tree_of(dir / "data"), before) << "nothing changed, no mode either";
    std::filesystem::permissions(dir / "data", std::filesystem::perms::owner_all);
  }
}

}  // namespace
}  // namespace tolvane::runtime
