#include "runtime/database_presence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "runtime/logging.h"
#include "runtime/startup.h"
#include "support/migrated_database_copy.h"
#include "support/temp_dir.h"

namespace tolvane::runtime {
namespace {

std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry under `root` with what it holds: a file's bytes, a link's
// target, or nothing for a folder.
std::map<std::string, std::string> tree_of(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto relative = std::filesystem::relative(entry.path(), root).string();
    if (entry.is_symlink())
      tree[relative] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      tree[relative] = file_bytes(entry.path());
    else
      tree[relative] = entry.is_directory() ? "folder" : "other";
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

}  // namespace
}  // namespace tolvane::runtime
