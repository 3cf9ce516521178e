/*
 * Exercises the C++ layer over SQLite against a real file: transactions, the queue of writers,
 * error codes, value binding and the reuse of prepared statements. The tests share a fixture with
 * one small table, whose constraints let an insert fail in a chosen way. Where locking or
 * visibility between connections matters, a test opens a second connection to the same file.
 * Several tests end a scope or reset an object on purpose, because what the destructor does is the
 * thing under test.
 */
#include "database/sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "database/database_test_support.h"
#include "database/write_turns.h"

namespace tolvane::database {
namespace {

using testing::connect;
using testing::query_text;
using testing::TemporaryDirectory;

// The items table refuses duplicates, NULL and the word 'bad', so a test can pick the constraint
// that an insert breaks.
class SqliteLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_.exec("CREATE TABLE items (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE CHECK (code <> 'bad'))");
  }

  std::int64_t item_count() { return connection_.query_int64("SELECT count(*) FROM items"); }

  TemporaryDirectory directory_;
  Connection connection_ = connect(directory_ / "items.sqlite3");
};

// Counting would put every allocation of every connection behind one
// process-wide mutex, which the workers running operations side by side queue on.
TEST_F(SqliteLayerTest, SqliteKeepsNoCountOfItsAllocations) {
  connection_.exec("INSERT INTO items (code) VALUES (hex(randomblob(100000)))");
  // SQLite reports 0 here when its memory statistics are off. The insert before it makes a text of
  // 200,000 characters, so there is plenty to count if they are on.
  EXPECT_EQ(sqlite3_memory_used(), 0);
}

TEST_F(SqliteLayerTest, TransactionRollsBackUnlessCommitted) {
  {
    // No commit() follows, so the end of this block has to undo the insert.
    Transaction abandoned(connection_);
    connection_.exec("INSERT INTO items (code) VALUES ('a')");
  }
  EXPECT_EQ(item_count(), 0);
  EXPECT_FALSE(connection_.in_transaction());

  {
    Transaction kept(connection_);
    connection_.exec("INSERT INTO items (code) VALUES ('a')");
    kept.commit();
  }
  EXPECT_EQ(item_count(), 1);
}

TEST_F(SqliteLayerTest, TransactionRollsBackWhenAnErrorLeavesTheScope) {
  try {
    Transaction transaction(connection_);
    connection_.exec("INSERT INTO items (code) VALUES ('a')");
    // SQLite undoes just the failing statement and leaves the transaction open with the first row
    // in it. The count of 0 below therefore comes from the rollback during unwinding; without it
    // the count would be 1.
    connection_.exec("INSERT INTO items (code) VALUES ('a')");
    transaction.commit();
    FAIL() << "the duplicate code was accepted";
  } catch (const SqliteError&) {
  }
  EXPECT_EQ(item_count(), 0);
  EXPECT_FALSE(connection_.in_transaction());
}

// SQLite alone lets the writer that just committed straight back in while
// the one that waited sleeps between its tries of the lock; here the one that
// waited goes first.
TEST_F(SqliteLayerTest, WritersBeginInTheOrderTheyAskedForTheLock) {
  // WriteTurns is asked by file name below, and this is the name SQLite itself uses for the
  // database.
  const std::string file = sqlite3_db_filename(connection_.handle(), "main");
  Connection waiting_writer = connect(directory_ / "items.sqlite3");
  // The optional lets the transaction end at a chosen point, by reset(), while the other objects
  // of the test live on.
  std::optional<Transaction> first(std::in_place, connection_);
  connection_.exec("INSERT INTO items (code) VALUES ('first')");
  std::jthread waiting([&] {
    // An exception that left the thread's function would end the whole process, so a refusal is
    // caught and reported here.
    try {
      Transaction transaction(waiting_writer);
      waiting_writer.exec("INSERT INTO items (code) VALUES ('waited')");
      transaction.commit();
    } catch (const SqliteError& error) {
      ADD_FAILURE() << "the waiting writer was refused: " << error.what();
    }
  });
  while (WriteTurns::instance().waiting(file) == 0) std::this_thread::yield();
  // The loop above has seen the other writer in the queue, so this commit releases the lock with
  // somebody waiting. Committing earlier could let "again" begin before the waiter had asked.
  first->commit();
  first.reset();
  {
    Transaction again(connection_);
    connection_.exec("INSERT INTO items (code) VALUES ('again')");
    again.commit();
  }
  waiting.join();
  // Ids are handed out in the order of the inserts, so sorting by id shows who wrote first.
  EXPECT_EQ(query_text(connection_, "SELECT group_concat(code, ' ') FROM (SELECT code FROM items ORDER BY id)"),
            "first waited again");

  // A writer out of patience is refused as SQLite refuses it.
  Transaction holding(connection_);
  Connection impatient = connect(directory_ / "items.sqlite3");
  // With no time to wait, the attempt fails at once instead of blocking on "holding", which lives
  // until the test ends.
  impatient.set_busy_timeout(0);
  try {
    Transaction refused(impatient);
    ADD_FAILURE() << "a second writer began while the first held the lock";
  } catch (const SqliteError& error) {
    EXPECT_EQ(error.primary_code(), SQLITE_BUSY);
  }
}

TEST_F(SqliteLayerTest, ErrorsCarryTheExtendedResultCode) {
  connection_.exec("INSERT INTO items (code) VALUES ('a')");
  struct Case {
    const char* sql;
    int extended_code;
  };
  for (const Case& c : {Case{"INSERT INTO items (code) VALUES ('a')", SQLITE_CONSTRAINT_UNIQUE},
                        Case{"INSERT INTO items (code) VALUES ('bad')", SQLITE_CONSTRAINT_CHECK},
                        Case{"INSERT INTO items (code) VALUES (NULL)", SQLITE_CONSTRAINT_NOTNULL}}) {
    // Prepared outside the try because constraints are checked when the statement runs; this step
    // must succeed.
    Statement insert = connection_.prepare(c.sql);
    try {
      insert.run();
      ADD_FAILURE() << c.sql << " was accepted";
    } catch (const SqliteError& error) {
      // The primary code is the low byte of the extended one: SQLITE_CONSTRAINT_UNIQUE is 2067, or
      // 8 * 256 + 19, and SQLITE_CONSTRAINT is 19.
      EXPECT_EQ(error.extended_code(), c.extended_code) << c.sql;
      EXPECT_EQ(error.primary_code(), SQLITE_CONSTRAINT) << c.sql;
    }
  }
  try {
    (void)connection_.prepare("SELECT x FROM nowhere");
    ADD_FAILURE() << "a query over a missing table was prepared";
  } catch (const SqliteError& error) {
    EXPECT_EQ(error.extended_code(), SQLITE_ERROR);
    EXPECT_STREQ(error.what(), "no such table: nowhere");
  }
}

TEST_F(SqliteLayerTest, ValuesRoundTripThroughBindingsAndColumns) {
  const std::vector<std::byte> blob{std::byte{0}, std::byte{0xff}, std::byte{7}};
  const std::vector<std::byte> empty_blob;
  Statement select = connection_.prepare("SELECT ?1, ?2, ?3, ?4, ?5, ?6, typeof(?6), ?7, ?8, ?9");
  // The integer is 2^53 + 1, which a double cannot hold, so a detour through floating point would
  // show. The blob starts with a zero byte, which would cut it short if it were handled as a C
  // string.
  select.bind_all(std::int64_t{9'007'199'254'740'993}, 2.5, std::string("Zoë · Bo"), nullptr, blob, empty_blob,
                  std::optional<std::int64_t>{}, std::optional<std::string>{"x"}, true);
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.column_int64(0), 9'007'199'254'740'993);
  EXPECT_DOUBLE_EQ(select.column_double(1), 2.5);
  EXPECT_EQ(select.column_text(2), "Zoë · Bo");
  EXPECT_TRUE(select.column_is_null(3));
  EXPECT_EQ(select.column_optional_text(3), std::nullopt);
  EXPECT_EQ(select.column_blob(4), blob);
  // An empty vector may have a null data pointer, which SQLite would bind as NULL; it has to
  // arrive as a blob of length zero. As ?6 is selected twice, column numbers equal parameter
  // numbers from here on.
  EXPECT_EQ(select.column_text(6), "blob");
  EXPECT_EQ(select.column_optional_int64(7), std::nullopt);
  EXPECT_EQ(select.column_optional_text(8), "x");
  EXPECT_EQ(select.column_int64(9), 1);
  EXPECT_FALSE(select.step());
}

TEST_F(SqliteLayerTest, StatementCanRunAgainAfterAFailedStep) {
  Statement insert = connection_.prepare("INSERT INTO items (code) VALUES (?1)");
  insert.bind(1, "a").run();
  insert.reset();
  // Resetting keeps the bindings, so this inserts 'a' again and breaks the UNIQUE rule. The bind
  // that follows works without a reset() in between, so a failed run has to leave the statement
  // ready for use.
  EXPECT_THROW(insert.run(), SqliteError);
  insert.bind(1, "b").run();
  EXPECT_EQ(item_count(), 2);
  EXPECT_EQ(connection_.last_insert_rowid(), 2);
  EXPECT_EQ(connection_.changes(), 1);
}

// run_with binds texts where they lie: nothing of them may stay bound once it
// returns, whether the run succeeded or failed, or a later run would read
// memory the caller has since let go.
TEST_F(SqliteLayerTest, RunWithStoresItsValuesAndKeepsNoneBound) {
  Statement insert = connection_.prepare("INSERT INTO items (code) VALUES (?1)");
  for (const char* code : {"first", "bad"}) {
    // Held on the heap so that the text can be freed while the statement lives on.
    auto text = std::make_unique<std::string>(code);
    if (std::string_view(code) == "bad") {
      EXPECT_THROW(insert.run_with(*text), SqliteError);
    } else {
      insert.run_with(*text);
    }
    text.reset();
    // With nothing bound, ?1 is NULL and the NOT NULL rule refuses the row.
    EXPECT_THROW(insert.run(), SqliteError) << "a run without values found one still bound";
  }
  EXPECT_EQ(query_text(connection_, "SELECT group_concat(code) FROM items"), "first");
  insert.run_with(std::string("second"));
  EXPECT_EQ(item_count(), 2);
}

TEST_F(SqliteLayerTest, AReusedStatementStartsFreshAndTwoAliveAtOnceStayApart) {
  connection_.exec("INSERT INTO items (code) VALUES ('a'), ('b')");
  // An unbound ?1 counts all rows and a bound one counts its match, so the result shows whether an
  // old binding survived: 2 without, 1 with.
  constexpr std::string_view kByCode = "SELECT count(*) FROM items WHERE code = ?1 OR ?1 IS NULL";
  {
    Statement first = connection_.prepare(kByCode);
    first.bind(1, "a");
    ASSERT_TRUE(first.step());
    EXPECT_EQ(first.column_int64(0), 1);
    // Left mid-result: the next user of this text must not see this row or binding.
  }
  {
    Statement again = connection_.prepare(kByCode);
    // The same text is in use by "again", so this must be a separate statement; sharing one would
    // mix up the binding of "b".
    Statement beside = connection_.prepare(kByCode);
    beside.bind(1, "b");
    ASSERT_TRUE(again.step());
    EXPECT_EQ(again.column_int64(0), 2);  // the binding was cleared: NULL matches every row
    ASSERT_TRUE(beside.step());
    EXPECT_EQ(beside.column_int64(0), 1);
  }
  // A statement dropped unfinished ends its read, so this connection sees a later commit.
  {
    Statement open_read = connection_.prepare("SELECT code FROM items");
    // Stepping to the first of two rows leaves a read open. If it outlived the block, item_count()
    // below could not see the other connection's row.
    ASSERT_TRUE(open_read.step());
  }
  Connection other = connect(directory_ / "items.sqlite3");
  other.exec("BEGIN IMMEDIATE; INSERT INTO items (code) VALUES ('c'); COMMIT");
  EXPECT_EQ(item_count(), 3);
}

TEST_F(SqliteLayerTest, AStatementMayOutliveItsConnection) {
  auto connection = std::make_optional(connect(directory_ / "items.sqlite3"));
  Statement select = connection->prepare("SELECT count(*) FROM items");
  connection.reset();
  // The connection's close waits for this statement; dropping it must finalize it, not cache it.
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.column_int64(0), 0);
}

}  // namespace
}  // namespace tolvane::database
