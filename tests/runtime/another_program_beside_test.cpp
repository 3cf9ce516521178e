// Another program (the sqlite3 shell, as a database browser or a backup tool
// would) reading and writing the shop database while Tolvane runs. SQLite
// lets it, as long as Tolvane keeps its shared lock on the file: without it,
// the other program takes itself for the last one to close the file, folds
// the log into it and deletes the log Tolvane still writes into.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "backup/backup_writer.h"
#include "backup/restore_job.h"
#include "database/connection.h"
#include "repository/core/dispatcher.h"
#include "runtime/startup.h"
#include "support/posix_locks.h"
#include "support/temp_dir.h"

namespace tolvane::runtime {
namespace {

using testing::holds_a_lock_on;

// What the sqlite3 shell prints for `sql` on `database`, run as a program of
// its own that waits up to 5 s for a lock; none when it fails.
std::optional<std::string> outside_program(const std::filesystem::path& database, const std::string& sql) {
  const std::string command = "sqlite3 -batch -cmd '.timeout 5000' '" + database.string() + "' \"" + sql + "\" 2>&1";
  FILE* shell = ::popen(command.c_str(), "r");
  if (shell == nullptr) return std::nullopt;
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, shell) != nullptr) output += buffer;
  if (::pclose(shell) != 0) {
    ADD_FAILURE() << "sqlite3 failed on " << sql << ": " << output;
    return std::nullopt;
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

constexpr const char* kCountClients = "SELECT count(*) FROM clients";

repository::RepositoryContext repository_of(const ApplicationState& application) {
  return {application.database.path, application.paths.attachments_directory, application.paths.export_directory};
}

bool save_client(const repository::RepositoryContext& context, const std::string& name) {
  const Json input = {
      {"firstName", name},
      {"lastName", "Outside"},
      {"primaryPhone", "(555) 010-0123"},
      {"address", {{"street", "1 Side Street"}, {"city", "Leeds"}, {"state", "WY"}, {"postalCode", "LS1"}}},
      {"preferredContactMethod", "sms"}};
  auto saved = repository::dispatch_repository_operation(context, "createClient", Json::array({input}));
  EXPECT_TRUE(saved) << repository::repository_error_display(saved.error());
  return saved.has_value();
}

std::int64_t clients_tolvane_sees(const std::filesystem::path& database) {
  auto connection = database::open_kept_connection(database);
  EXPECT_TRUE(connection);
  return connection ? connection->query_int64(kCountClients) : -1;
}

class AnotherProgramBeside : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ready = setup_runtime_on_app_start(state_, {dir_ / "data", dir_ / "logs"}, pool_);
    ASSERT_TRUE(ready) << ready.error();
  }
  void TearDown() override { pool_.join(); }

  const ApplicationState& application() { return *state_.application(); }

  testing::TempDir dir_;
  TaskPool pool_{1};
  ManagedState state_;
};

// After each kind of operation, a program beside Tolvane reads and then
// writes: Tolvane still holds its lock on the file, its log stays, and both
// see every row the other saved.
TEST_F(AnotherProgramBeside, ReadsAndWritesAfterEveryKindOfOperationWithoutTakingTheLogAway) {
  const auto& paths = application().backup;
  const auto database = application().database.path;
  const auto context = repository_of(application());
  std::filesystem::path archive;
  int saved = 0;
  int written_outside = 0;
  struct Operation {
    const char* name;
    std::function<bool()> run;
  };
  const Operation operations[] = {
      {"a save", [&] { return save_client(context, "Saved" + std::to_string(++saved)); }},
      {"a backup",
       [&] {
         auto created = backup::run_backup_under_lock(paths, backup::BackupKind::manual);
         if (created) archive = created->path;
         return created.has_value();
       }},
      {"an import",
       [&] {
         auto before = backup::run_backup_under_lock(paths, backup::BackupKind::pre_import);
         if (!before || !before->history_id) return false;
         const Json request = {
             {"entityType", "clients"},
             {"sourceFilename", "old-system.csv"},
             {"sourceSha256", "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"},
             {"columns", Json::array({{{"sourceColumn", "Name"}, {"targetField", "client.first_name"}}})},
             {"rows", Json::array({{{"sourceRow", 2}, {"values", {{"client.first_name", "Imported"}}}}})},
             {"backupHistoryId", *before->history_id}};
         return repository::dispatch_repository_operation(context, "executeImport", Json::array({request})).has_value();
       }},
      {"a log long enough to be checkpointed",
       [&] {
         auto connection = database::open_kept_connection(database);
         if (!connection) return false;
         connection->exec(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
             "INSERT INTO settings (key, setting_group, value_json) "
             "SELECT 'bulk.' || i, 'bulk', json_quote(hex(randomblob(2000))) FROM n");
         return true;
       }},
      {"a restore",
       [&] {
         auto restored = backup::restore_backup_archive(paths, archive);
         EXPECT_TRUE(restored) << (restored ? "" : restored.error().technical_text());
         // The restored shop holds what the backup did: one outside write.
         written_outside = 1;
         return restored.has_value();
       }},
  };
  ASSERT_EQ(std::system("sqlite3 -version > /dev/null"), 0) << "the sqlite3 shell is not installed";
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    ASSERT_TRUE(operation.run());
    // A connection of Tolvane's is open again, as it is while it runs.
    ASSERT_TRUE(save_client(context, "Saved" + std::to_string(++saved)));
    EXPECT_TRUE(holds_a_lock_on(database)) << "after the operation";

    EXPECT_EQ(outside_program(database, kCountClients), std::to_string(clients_tolvane_sees(database)));
    ASSERT_TRUE(outside_program(database, "INSERT INTO settings (key, setting_group, value_json) VALUES ('outside." +
                                              std::to_string(++written_outside) + "', 'outside', '1')"));
    EXPECT_TRUE(holds_a_lock_on(database)) << "after the outside program";
    EXPECT_TRUE(std::filesystem::exists(database.native() + "-wal"));

    ASSERT_TRUE(save_client(context, "Saved" + std::to_string(++saved)));
    EXPECT_EQ(outside_program(database, kCountClients), std::to_string(clients_tolvane_sees(database)));
    EXPECT_EQ(outside_program(database, "SELECT count(*) FROM settings WHERE setting_group = 'outside'"),
              std::to_string(written_outside));
    EXPECT_EQ(outside_program(database, "PRAGMA integrity_check"), "ok");
  }
}

// Tolvane saves in rounds with a program reading beside it after each, and
// is then killed: every save it acknowledged is in the shop when it starts
// again.
TEST(AnotherProgramBesideAKilledRun, EverySaveAcknowledgedBeforeTheKillIsKept) {
  ASSERT_EQ(std::system("sqlite3 -version > /dev/null"), 0) << "the sqlite3 shell is not installed";
  testing::TempDir dir;
  const ShellDirectories directories{dir / "data", dir / "logs"};
  const auto database = dir / "data/tolvane.sqlite3";
  constexpr int kRounds = 3;
  constexpr int kSavesPerRound = 3;
  int acknowledged[2];
  ASSERT_EQ(::pipe(acknowledged), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(acknowledged[0]);
    TaskPool pool(1);
    ManagedState state;
    if (!setup_runtime_on_app_start(state, directories, pool)) ::_exit(1);
    const auto context = repository_of(*state.application());
    for (int round = 0; round < kRounds; ++round) {
      for (int save = 0; save < kSavesPerRound; ++save) {
        if (!save_client(context, "Round" + std::to_string(round) + "Save" + std::to_string(save))) ::_exit(1);
        if (::write(acknowledged[1], "s", 1) != 1) ::_exit(1);
      }
      if (!outside_program(database, kCountClients)) ::_exit(1);
    }
    (void)::write(acknowledged[1], "d", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(acknowledged[1]);
  int saves = 0;
  char told = 0;
  while (::read(acknowledged[0], &told, 1) == 1 && told == 's') ++saves;
  ::close(acknowledged[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_EQ(told, 'd') << "the run stopped after " << saves << " saves";

  TaskPool pool(1);
  ManagedState state;
  auto ready = setup_runtime_on_app_start(state, directories, pool);
  ASSERT_TRUE(ready) << ready.error();
  EXPECT_EQ(clients_tolvane_sees(database), kRounds * kSavesPerRound);
  pool.join();
}

}  // namespace
}  // namespace tolvane::runtime
