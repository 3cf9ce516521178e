/*
 * Exercises the SQL checks that compare one index at a time with its table: which tables get them,
 * how they read the data and which faults they find. The tests write a file, close it, and open a
 * detached copy read-only. They run the checks from index_content_checks one by one, or hand the
 * whole copy to checks_pass_side_by_side. When index_content_checks returns nothing, the table's
 * indexes have to be covered by a check of the whole table.
 */
#include "database/index_content_check.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "database/connection.h"
#include "database/database_test_support.h"
#include "database/integrity_pass.h"

namespace tolvane::database {
namespace {

using testing::TemporaryDirectory;

// Visits with every kind of plain index (one column, several, DESC, partial,
// UNIQUE, a partial UNIQUE and the automatic index of a UNIQUE column in its
// own collation), some keys NULL; notes with an index on an expression.
constexpr const char* kVisitsShop =
    "CREATE TABLE visits (id INTEGER PRIMARY KEY, pet INTEGER NOT NULL, groomer INTEGER, day TEXT NOT NULL, "
    "  minutes INTEGER NOT NULL, code TEXT, room TEXT COLLATE NOCASE UNIQUE);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
    "INSERT INTO visits (pet, groomer, day, minutes, code, room) "
    "  SELECT i % 97, nullif(i % 7, 0), '2024-03-' || (i % 28 + 1), 15 + i % 120, "
    "         iif(i % 3 = 0, NULL, 'C' || i), iif(i % 5 = 0, NULL, 'Room ' || i) FROM n;"
    "CREATE INDEX visits_pet ON visits(pet);"
    "CREATE INDEX visits_groomer_day ON visits(groomer, day DESC, minutes);"
    "CREATE INDEX visits_long ON visits(groomer, minutes) WHERE minutes > 90;"
    "CREATE INDEX visits_late_or_long ON visits(day) WHERE minutes > 100 -- long ones\n OR day > '2024-03-25';"
    "CREATE UNIQUE INDEX visits_code ON visits(code) WHERE code IS NOT NULL;"
    "CREATE UNIQUE INDEX visits_pet_day_code ON visits(pet, day, code);"
    "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL);"
    "INSERT INTO notes (body) SELECT 'Note ' || rowid FROM visits;"
    "CREATE INDEX notes_lower ON notes(lower(body));";

// Damage runs after the indexes are filled, so editing a definition in sqlite_schema leaves the
// entries as they were built. The inner block closes the connection before the copy is taken, and
// whoever opens the copy parses the edited definitions.
std::filesystem::path write_visits_shop(const TemporaryDirectory& directory, const std::string& damage = {}) {
  const auto path = directory / "shop.sqlite3";
  {
    Connection connection = testing::connect(path);
    connection.exec(kVisitsShop);
    if (!damage.empty()) connection.exec("PRAGMA writable_schema = ON;" + damage);
  }
  return testing::detached_copy(path);
}

// Expects a detached copy, which open_plain_connection accepts. Read-only access keeps the checks
// from changing the file and makes a missing file an error instead of creating it.
Connection open_read_only(const std::filesystem::path& path) {
  return open_plain_connection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
}

// Runs each check with its index name bound as the parameter and keeps the first column, which is
// "ok" for a sound index. A check that returns nothing adds "no row", so the answers stay in step
// with the checks and a silent check cannot count as a pass.
std::vector<std::string> check_answers(Connection& connection, const std::vector<IndexContentCheck>& checks) {
  std::vector<std::string> answers;
  for (const IndexContentCheck& check : checks) {
    Statement statement = connection.prepare(check.sql);
    statement.bind_all(check.index);
    answers.push_back(statement.step() ? statement.column_text(0) : "no row");
  }
  return answers;
}

std::vector<std::string> query_plan(Connection& connection, const std::string& sql) {
  std::vector<std::string> lines;
  // Column 3 of EXPLAIN QUERY PLAN is the readable detail text; the columns before it only
  // describe the shape of the plan tree.
  Statement explained = connection.prepare("EXPLAIN QUERY PLAN " + sql);
  while (explained.step()) lines.push_back(explained.column_text(3));
  return lines;
}

TEST(IndexContentCheck, EachPlainIndexIsCheckedOnItsOwnAndASoundShopPasses) {
  TemporaryDirectory directory;
  const auto path = write_visits_shop(directory);
  {
    Connection connection = open_read_only(path);
    const auto checks = index_content_checks(connection, "visits");
    ASSERT_TRUE(checks.has_value());
    std::set<std::string> checked;
    for (const IndexContentCheck& check : *checks) {
      checked.insert(check.index);
      // The table is read whole, through no index; each row's entry is sought
      // in the index itself on its whole key.
      const auto lines = query_plan(connection, check.sql);
      EXPECT_EQ(std::ranges::count(lines, "SCAN stored"), 1) << check.index;
      // For visits_pet the line ends like "INDEX visits_pet (pet=? AND rowid=?)". The " (" after
      // the name keeps visits_pet from matching visits_pet_day_code, and the search for "INDEX "
      // also accepts a covering index.
      EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
        return line.starts_with("SEARCH entry USING ") &&
               line.find("INDEX " + check.index + " (") != std::string::npos && line.ends_with("AND rowid=?)");
      })) << check.index;
    }
    // The last name is the index SQLite makes itself for the UNIQUE room column.
    EXPECT_EQ(checked, (std::set<std::string>{"visits_pet", "visits_groomer_day", "visits_long", "visits_late_or_long",
                                              "visits_code", "visits_pet_day_code", "sqlite_autoindex_visits_1"}));
    for (const std::string& answer : check_answers(connection, *checks)) EXPECT_EQ(answer, "ok");
    EXPECT_FALSE(index_content_checks(connection, "notes").has_value());
  }
  EXPECT_TRUE(checks_pass_side_by_side(path));
}

// The split flag says whether index_content_checks returns checks for the table. Spelling matters
// as well as meaning: t(b) is split, while t (b) and t(b ASC) are not, though they define the same
// index. A column named rowid also rules the split out, since it hides the real rowid under that
// name.
TEST(IndexContentCheck, AnIndexOutsideThePlainShapeLeavesItsTableToTheTableCheck) {
  const struct {
    const char* schema;
    bool split;
    // Only the case with quoted names needs another table name.
    const char* table = "t";
  } cases[] = {
      {"CREATE TABLE t (a, b); CREATE INDEX t_b ON t(b)", true},
      {"CREATE TABLE t (a, b); CREATE INDEX t_b ON t(b) WHERE a > 1 /* and */ AND b < 9", true},
      {"CREATE TABLE \"odd t\" (a, \"b c\"); CREATE INDEX \"odd i\" ON \"odd t\"(\"b c\")", true, "odd t"},
      {"CREATE TABLE t (a, b); CREATE INDEX t_b ON t(lower(b))", false},
      {"CREATE TABLE t (a, b); CREATE INDEX t_b ON t(b COLLATE NOCASE)", false},
      {"CREATE TABLE t (a, b, UNIQUE (b COLLATE NOCASE))", false},
      {"CREATE TABLE t (a, b); CREATE INDEX t_b ON t (b)", false},
      {"CREATE TABLE t (a, b); CREATE INDEX t_b ON t(b ASC)", false},
      {"CREATE TABLE t (id INTEGER PRIMARY KEY, b); CREATE INDEX t_b ON t(b, id)", true},
      {"CREATE TABLE t (a, b AS (a + 1)); CREATE INDEX t_b ON t(b)", false},
      {"CREATE TABLE t (a, rowid); CREATE INDEX t_a ON t(a)", false},
      {"CREATE TABLE t (a PRIMARY KEY, b) WITHOUT ROWID; CREATE INDEX t_b ON t(b)", false},
  };
  for (const auto& c : cases) {
    TemporaryDirectory directory;
    const auto path = directory / "shop.sqlite3";
    // The temporary connection closes at the end of this statement, before the file is copied.
    testing::connect(path).exec(c.schema);
    Connection connection = open_read_only(testing::detached_copy(path));
    EXPECT_EQ(index_content_checks(connection, c.table).has_value(), c.split) << c.schema;
  }
}

TEST(IndexContentCheck, AnIndexThatDoesNotHoldExactlyItsRowsIsFoundByItsOwnCheck) {
  // The faults come from how the rows were generated. Minutes run from 15 to 134, so adding
  // "minutes > 30" disowns entries for 15 to 30, and dropping "minutes < 30" leaves longer visits
  // without an entry. There are only 28 distinct days for 1500 visits, so an index on day cannot
  // be UNIQUE.
  const struct {
    const char* fault;
    std::string damage;  // with the schema writable
  } cases[] = {
      {"an index claiming other columns than it holds",
       "UPDATE sqlite_schema SET sql = 'CREATE INDEX visits_pet ON visits(minutes)' WHERE name = 'visits_pet'"},
      {"entries the partial condition leaves out",
       "CREATE INDEX visits_extra ON visits(groomer, minutes);"
       "UPDATE sqlite_schema SET sql = sql || ' WHERE minutes > 30' WHERE name = 'visits_extra'"},
      {"rows without their entry",
       "CREATE INDEX visits_short ON visits(pet, minutes) WHERE minutes < 30;"
       "UPDATE sqlite_schema SET sql = 'CREATE INDEX visits_short ON visits(pet, minutes)' "
       "WHERE name = 'visits_short'"},
      {"one key twice in a UNIQUE index",
       "CREATE INDEX visits_day ON visits(day);"
       "UPDATE sqlite_schema SET sql = 'CREATE UNIQUE INDEX visits_day ON visits(day)' WHERE name = 'visits_day'"},
  };
  for (const auto& c : cases) {
    TemporaryDirectory directory;
    const auto path = write_visits_shop(directory, c.damage);
    {
      Connection connection = open_read_only(path);
      // quick_check does not compare index content with the table or verify uniqueness, so it
      // passes here while integrity_check reports the fault.
      EXPECT_EQ(testing::query_text(connection, "PRAGMA quick_check"), "ok") << c.fault;
      EXPECT_NE(testing::query_text(connection, "PRAGMA integrity_check"), "ok") << c.fault;
      const auto checks = index_content_checks(connection, "visits");
      ASSERT_TRUE(checks.has_value()) << c.fault;
      // Exactly one check may fail, the one for the damaged index; the sound indexes beside it
      // must still answer "ok".
      EXPECT_EQ(std::ranges::count(check_answers(connection, *checks), "ok"), static_cast<long>(checks->size()) - 1)
          << c.fault;
    }
    EXPECT_FALSE(checks_pass_side_by_side(path)) << c.fault;
  }
}

// The entries were built from lower(body), such as "note 1", but the definition now asks for
// upper(body), "NOTE 1". Notes gets no checks of its own indexes, so the side-by-side pass has to
// find this by checking the table.
TEST(IndexContentCheck, AnExpressionIndexIsStillCheckedWithItsTable) {
  TemporaryDirectory directory;
  const auto path = write_visits_shop(
      directory,
      "UPDATE sqlite_schema SET sql = 'CREATE INDEX notes_lower ON notes(upper(body))' WHERE name = 'notes_lower'");
  {
    Connection connection = open_read_only(path);
    EXPECT_EQ(testing::query_text(connection, "PRAGMA quick_check"), "ok");
    EXPECT_NE(testing::query_text(connection, "PRAGMA integrity_check"), "ok");
  }
  EXPECT_FALSE(checks_pass_side_by_side(path));
}

}  // namespace
}  // namespace tolvane::database
