#include "runtime/database_presence.h"

#include <fmt/format.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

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

// A shop's file replaced by hand with another shop's healthy one, while the
// first shop's write-ahead log (left by a crash) stays beside it: the log's
// pages do not belong to the new file. Read with it, the file is damaged;
// the start refuses, names the log, and leaves the file, the log and the
// folder byte for byte and mode for mode as they were.
TEST(UnreadableShopDatabase, ALogLeftBesideAFileCopiedOverItIsNamedAndNeitherIsTouched) {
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
  const std::string opening = "Tolvane will not start: the shop database " + database.string() + " is damaged (";
  EXPECT_TRUE(ready.error().starts_with(opening)) << ready.error();
  EXPECT_NE(ready.error().find("It has been left as it is, and so has the file " + database.string() +
                               "-wal beside it, which may belong to another copy of the database; the shop's "
                               "backups are in " +
                               (dir / "data/backups").string() + "."),
            std::string::npos)
      << ready.error();
  EXPECT_EQ(tree_of(dir / "data"), before) << "the file, its log and its folder are as they were";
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
