#include "runtime/stored_appearance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "database/connection.h"
#include "database/migrations.h"
#include "support/temp_dir.h"
#include "util/file_descriptor.h"
#include "util/files.h"

namespace tolvane::runtime {
namespace {

TEST(StoredAppearance, ReadsTheShopsModeAndLeavesAnythingElseToTheDesktop) {
  testing::TempDir dir;
  const auto database = dir / "tolvane.sqlite3";
  ASSERT_TRUE(database::open_and_migrate_database(database));
  EXPECT_EQ(read_appearance_mode(database), AppearanceMode::system) << "no row";

  struct Case {
    const char* value_json;
    AppearanceMode mode;
  };
  const Case cases[] = {{R"("dark")", AppearanceMode::dark},     {R"("light")", AppearanceMode::light},
                        {R"("system")", AppearanceMode::system}, {R"("Dark")", AppearanceMode::system},
                        {"1", AppearanceMode::system},           {"null", AppearanceMode::system}};
  for (const auto& c : cases) {
    auto connection = database::open_connection(database);
    ASSERT_TRUE(connection);
    auto store = connection->prepare(
        "INSERT INTO settings(key, setting_group, value_json) VALUES('appearance.mode', 'application', ?1) "
        "ON CONFLICT(key) DO UPDATE SET value_json = excluded.value_json");
    store.bind_text(1, c.value_json);
    store.run();
    // As the shop's last run left it: in the file itself, not only in its log.
    connection->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    EXPECT_EQ(read_appearance_mode(database), c.mode) << c.value_json;
  }
  EXPECT_EQ(read_appearance_mode(dir / "missing/tolvane.sqlite3"), AppearanceMode::system);
}

// The window asks before start-up has looked at the shop's file: a file that
// is missing stays missing, and one that is not a shop keeps its bytes.
TEST(StoredAppearance, ReadingTheModeNeitherCreatesNorChangesTheFile) {
  testing::TempDir dir;
  const auto missing = dir / "tolvane.sqlite3";
  EXPECT_EQ(read_appearance_mode(missing), AppearanceMode::system);
  EXPECT_FALSE(std::filesystem::exists(missing));

  const auto foreign = dir / "other.sqlite3";
  {
    auto connection = database::open_plain_connection(foreign, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    connection.exec("CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('kept')");
  }
  const auto bytes = [&] { return read_regular_file_start(foreign, 1 << 20); };
  const auto before = bytes();
  ASSERT_TRUE(before);
  EXPECT_EQ(read_appearance_mode(foreign), AppearanceMode::system);
  EXPECT_TRUE(bytes() == before) << "the file was changed";
  EXPECT_FALSE(std::filesystem::exists(dir / "other.sqlite3-wal"));
}

// A shop stopped with changes in its -wal, as a crash leaves it, whose
// start-up may yet refuse that log: the window's look at the stored mode
// (with no appearance remembered) changes none of its files, nor their modes.
TEST(StoredAppearance, ReadingTheModeLeavesALogAndItsIndexAsTheyWere) {
  testing::TempDir dir;
  const auto source = dir / "running/tolvane.sqlite3";
  std::filesystem::create_directories(source.parent_path());
  std::filesystem::create_directories(dir / "shop");
  {
    auto connection = database::open_plain_connection(source, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    connection.exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0");
    connection.exec("CREATE TABLE settings(key TEXT PRIMARY KEY, setting_group TEXT, value_json TEXT)");
    connection.exec(
        "INSERT INTO settings(key, setting_group, value_json) VALUES('appearance.mode', 'application', '\"dark\"')");
    // The files as the computer's stop leaves them, the connection still open.
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::copy_file(source.string() + suffix, (dir / "shop/tolvane.sqlite3").string() + suffix);
  }
  std::filesystem::permissions(dir / "shop/tolvane.sqlite3-wal", std::filesystem::perms(0640));
  const auto contents = [&] {
    std::vector<std::string> files;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const auto file = (dir / "shop/tolvane.sqlite3").string() + suffix;
      struct stat status {};
      ::stat(file.c_str(), &status);
      files.push_back(std::to_string(status.st_mode & 07777) + " " +
                      read_regular_file_start(file, 1 << 24).value_or("missing"));
    }
    return files;
  };
  const auto before = contents();

  (void)starting_appearance(dir / "shop", dir / "shop/tolvane.sqlite3");
  EXPECT_TRUE(contents() == before) << "a file or its mode was changed";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "shop"), std::filesystem::directory_iterator()), 3)
      << "nothing was made beside them";
}

TEST(StoredAppearance, TheWindowStartsInWhatThePageLastShowedElseInTheShopsMode) {
  testing::TempDir dir;
  const auto database = dir / "tolvane.sqlite3";
  ASSERT_TRUE(database::open_and_migrate_database(database));
  {
    auto connection = database::open_connection(database);
    ASSERT_TRUE(connection);
    connection->exec(
        "INSERT INTO settings(key, setting_group, value_json) VALUES('appearance.mode', 'application', '\"light\"')");
  }
  EXPECT_EQ(starting_appearance(dir.path(), database), AppearanceMode::light) << "the page has shown nothing yet";

  // The top bar's switch turned the page dark; the shop's setting stays light.
  ASSERT_FALSE(remember_shown_appearance(dir.path(), AppearanceMode::dark));
  EXPECT_EQ(starting_appearance(dir.path(), database), AppearanceMode::dark);
  ASSERT_FALSE(remember_shown_appearance(dir.path(), AppearanceMode::light));
  EXPECT_EQ(starting_appearance(dir.path(), database), AppearanceMode::light);
  ASSERT_FALSE(remember_shown_appearance(dir.path(), AppearanceMode::dark));

  const auto file = dir / std::string(kShownAppearanceName);
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600U);
  EXPECT_EQ(remember_shown_appearance(dir.path(), AppearanceMode::system), std::errc::invalid_argument);
  EXPECT_EQ(starting_appearance(dir.path(), database), AppearanceMode::dark) << "system is not a shown appearance";

  for (const char* unreadable : {"", "sepia\n", "Dark\n"}) {
    std::ofstream(file, std::ios::trunc) << unreadable;
    EXPECT_EQ(starting_appearance(dir.path(), database), AppearanceMode::light) << unreadable;
  }
}

// Only a few bytes of a regular file count: another thing in the file's place
// neither holds up the window's start nor fills its memory.
TEST(StoredAppearance, WhatStandsInTheRememberedFilesPlaceLeavesTheShopsMode) {
  testing::TempDir dir;
  const auto database = dir / "tolvane.sqlite3";
  ASSERT_TRUE(database::open_and_migrate_database(database));
  {
    auto connection = database::open_connection(database);
    ASSERT_TRUE(connection);
    connection->exec(
        "INSERT INTO settings(key, setting_group, value_json) VALUES('appearance.mode', 'application', '\"light\"')");
  }
  const auto file = dir / std::string(kShownAppearanceName);

  // A FIFO whose writer has said "dark" and stays open: a reader that takes a
  // FIFO for the file reads that word, or waits for more.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  FileDescriptor writer(::open(file.c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(writer.valid());
  ASSERT_EQ(::write(writer.get(), "dark\n", 5), 5);
  ASSERT_EQ(starting_appearance(dir.path(), database), AppearanceMode::light) << "a FIFO";
  ASSERT_FALSE(remember_shown_appearance(dir.path(), AppearanceMode::dark)) << "the FIFO is replaced by the file";
  EXPECT_EQ(starting_appearance(dir.path(), database), AppearanceMode::dark);

  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_EQ(starting_appearance(dir.path(), database), AppearanceMode::light) << "a folder";
  std::filesystem::remove(file);

  // Two gigabytes that are mostly a hole: one line that never ends.
  std::ofstream(file) << "darkdarkdarkdarkdark";
  std::filesystem::resize_file(file, std::uintmax_t{2} << 30);
  EXPECT_EQ(starting_appearance(dir.path(), database), AppearanceMode::light) << "a 2 GB file";
}

}  // namespace
}  // namespace tolvane::runtime
