// Connections kept open between operations: what may carry over from one
// borrower to the next, and what never does.

#include "database/kept_connections.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "database/connection.h"
#include "database/live_data_gate.h"
#include "database_test_support.h"

namespace tolvane::database {
namespace {

using namespace std::chrono_literals;
using testing::TemporaryDirectory;

class KeptConnectionsTest : public ::testing::Test {
 protected:
  // Migrates the shop and drops that connection at once, so a test begins with a finished file and
  // borrows its own connections.
  KeptConnectionsTest() { static_cast<void>(testing::migrated_connection(shop_)); }

  Connection borrow() const {
    auto opened = open_kept_connection(shop_);
    EXPECT_TRUE(opened) << opened.error().technical_text();
    return std::move(*opened);
  }

  // The borrowed connection is a temporary that is let go when the return expression ends, so it
  // is idle again before the caller borrows.
  std::int64_t staff_count() { return borrow().query_int64("SELECT count(*) FROM staff"); }

  // The single bound name fills both places of ?1, the first name and the display name.
  void insert_staff(Connection& connection, std::string_view name) {
    connection
        .prepare(
            "INSERT INTO staff(first_name,last_name,display_name,created_at,updated_at) "
            "VALUES (?1,'K',?1,0,0)")
        .bind_all(name)
        .run();
  }

  // Must be declared before shop_, whose initializer uses it.
  TemporaryDirectory directory_;
  std::filesystem::path shop_ = directory_ / "tolvane.sqlite3";
};

TEST_F(KeptConnectionsTest, AConnectionLetGoIdleIsTheNextOneBorrowed) {
  sqlite3* first = nullptr;
  {
    Connection connection = borrow();
    // The handle's address is kept only to compare identity after the connection has been let go.
    first = connection.handle();
    // The temporary statement is finalized at the end of this line, so nothing is in use when the
    // connection goes idle.
    static_cast<void>(connection.prepare("SELECT count(*) FROM clients").step());
  }
  Connection again = borrow();
  EXPECT_EQ(again.handle(), first);
  EXPECT_EQ(again.query_int64("PRAGMA foreign_keys"), 1) << "the connection's settings stay with it";
}

TEST_F(KeptConnectionsTest, AnOpenTransactionNeverReachesTheNextBorrower) {
  const std::int64_t before = staff_count();
  {
    Connection connection = borrow();
    // IMMEDIATE takes the write lock at once, so a transaction left open would also block the next
    // borrower's insert.
    connection.exec("BEGIN IMMEDIATE");
    insert_staff(connection, "Uncommitted");
  }
  Connection next = borrow();
  EXPECT_FALSE(next.in_transaction());
  EXPECT_EQ(next.query_int64("SELECT count(*) FROM staff"), before) << "the unfinished change rolled back";
  insert_staff(next, "Committed");  // and the file is not left locked
}

TEST_F(KeptConnectionsTest, AConnectionWithAStatementStillInUseIsNotLent) {
  // Declared outside the block so that the half-read statement outlives the connection object that
  // prepared it.
  std::optional<Statement> stepping;
  sqlite3* first = nullptr;
  {
    Connection connection = borrow();
    first = connection.handle();
    stepping.emplace(connection.prepare("SELECT id FROM permissions"));
    ASSERT_TRUE(stepping->step());
  }
  Connection next = borrow();
  EXPECT_NE(next.handle(), first);
}

TEST_F(KeptConnectionsTest, AFileReplacedOutsideTheGateIsReadAfresh) {
  {
    Connection connection = borrow();
    insert_staff(connection, "Old file");
  }
  const std::filesystem::path replacement = directory_ / "replacement.sqlite3";
  static_cast<void>(testing::migrated_connection(replacement));
  // The old WAL and shared-memory files go too, or they would sit beside a database they do not
  // belong to. A connection kept from before would still have the removed file open and would find
  // the "Old file" row.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(shop_.string() + suffix);
  std::filesystem::rename(replacement, shop_);

  Connection connection = borrow();
  EXPECT_EQ(connection.query_int64("SELECT count(*) FROM staff WHERE first_name = 'Old file'"), 0);
}

TEST_F(KeptConnectionsTest, HoldingTheConnectionsClosesTheIdleOnesAndKeepsNoneOpenedMeanwhile) {
  {
    Connection connection = borrow();
    insert_staff(connection, "Before the hold");
  }
  // The WAL file lives as long as a connection to the database is open.
  const std::filesystem::path wal = shop_.string() + "-wal";
  ASSERT_TRUE(std::filesystem::exists(wal)) << "the idle connection stays open";
  std::optional<Connection> opened_during_hold;
  {
    auto hold = LiveDataGate::instance().hold_connections(shop_, 1s);
    ASSERT_TRUE(hold);
    EXPECT_FALSE(std::filesystem::exists(wal)) << "the idle connection closed, checkpointing the WAL away";
    opened_during_hold = borrow();  // the holder passes its own gate
    insert_staff(*opened_during_hold, "During the hold");
  }
  // Let go only after the hold has ended, so the connection must be closed because of when it was
  // opened, not because a hold is still active.
  opened_during_hold.reset();
  EXPECT_FALSE(std::filesystem::exists(wal)) << "a connection of the hold's time is closed, not kept";
  // Both names end in "the hold", so a count of 2 shows that the writes before and during the hold
  // reached the file.
  EXPECT_EQ(borrow().query_int64("SELECT count(*) FROM staff WHERE first_name LIKE '% the hold'"), 2);
}

}  // namespace
}  // namespace tolvane::database
