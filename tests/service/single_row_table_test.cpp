/*
 * Checks the helpers that read and update a table holding one row, using the remote support
 * settings as the example. One test has a second thread hold the writes through the live data
 * gate, as a restore does, and shows that an update waits for it and then saves. The other shows
 * which kind of error a statement that SQLite rejects comes back as.
 */
#include "service/single_row_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "database/live_data_gate.h"
#include "repository/fixtures/migrated_database.h"

namespace tolvane::service {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kSaveIdServer = "UPDATE remote_support_config SET id_server = ?1 WHERE id = 1";

// Returns text in either case: a failed read gives its error after "unreadable: ", so a comparison
// with the expected value fails and shows why.
std::string stored_id_server(const std::filesystem::path& database_file) {
  auto id_server = read_single_row(database_file, "remote_support_config",
                                   "SELECT id_server FROM remote_support_config WHERE id = 1",
                                   [](database::Statement& row) { return row.column_text(0); });
  return id_server ? *id_server : "unreadable: " + id_server.error().technical_text();
}

// A restore holding the writes makes the change wait, not fail, and the change
// is saved once the restore lets go.
TEST(UpdateSingleRow, WaitsWhileARestoreHoldsTheWrites) {
  repository::testing::MigratedDatabase database;
  std::promise<void> held;
  // Read just before the hold ends: a save that waited finishes after it,
  // however the two threads are scheduled.
  std::chrono::steady_clock::time_point letting_go;
  // std::launch::async is needed: a deferred task would not start until restore.get(), and the
  // wait on `held` before that would never end. `restore` is declared after the variables the task
  // uses, so on an early exit its destructor waits for the task while they still exist.
  auto restore = std::async(std::launch::async, [&] {
    auto writes = database::LiveDataGate::instance().hold_writes(database.path(), 1s);
    // Signalled even when the hold was not obtained, so the main thread cannot hang. That failure
    // shows up in restore.get() instead.
    held.set_value();
    std::this_thread::sleep_for(200ms);
    letting_go = std::chrono::steady_clock::now();
    return writes.has_value();
  });
  // The update must not start before the hold is in place, or it could finish without waiting.
  held.get_future().wait();
  auto saved = update_single_row(database.path(), "remote_support_config", kSaveIdServer,
                                 [](database::Statement& update) { update.bind_all("id.example.net"); });
  // Taken before restore.get(), so that waiting for the other thread cannot pass for waiting in
  // the update.
  const auto finished = std::chrono::steady_clock::now();
  // get() also orders the threads: after it, letting_go can be read without a data race.
  ASSERT_TRUE(restore.get());
  ASSERT_TRUE(saved) << saved.error().technical_text();
  EXPECT_GT(finished, letting_go);
  EXPECT_EQ(stored_id_server(database.path()), "id.example.net");
}

TEST(UpdateSingleRow, AFailedStatementIsASqliteError) {
  repository::testing::MigratedDatabase database;
  // The unknown column makes SQLite reject the statement itself, which is different from an update
  // that runs and matches no row.
  auto saved = update_single_row(database.path(), "remote_support_config",
                                 "UPDATE remote_support_config SET id_server = ?1 WHERE id = 1 AND no_such_column = 1",
                                 [](database::Statement& update) { update.bind_all("id.example.net"); });
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().is<database::DatabaseError::Sqlite>()) << saved.error().technical_text();
}

}  // namespace
}  // namespace tolvane::service
