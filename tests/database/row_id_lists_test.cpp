/*
 * Checks the SQL function in_row_ids, which tells whether an id is in a list that row_id_list
 * packs into one bound parameter. One test asks about single ids through in_list; the other
 * filters a table of 1000 rows and compares the result with an ordinary subquery. Both work on a
 * database file in their own temporary directory.
 */
#include "database/row_id_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "database/database_test_support.h"

namespace tolvane::database {
namespace {

using testing::TemporaryDirectory;

// in_row_ids(list, id) on a connection of the program, which defines it.
std::optional<std::int64_t> in_list(Connection& connection, const std::vector<std::int64_t>& ids,
                                    std::optional<std::int64_t> id) {
  auto select = connection.prepare("SELECT in_row_ids(?1, ?2)");
  select.bind(1, row_id_list(ids)).bind(2, id);
  EXPECT_TRUE(select.step());
  // The result is 1 for a listed id, 0 for another id, and no value when SQL returns NULL, so the
  // caller can tell "not in the list" from "unknown".
  return select.column_optional_int64(0);
}

TEST(RowIdListsTest, FindsEveryIdOfAnUnsortedListAndNoOther) {
  TemporaryDirectory directory;
  Connection connection = testing::connect(directory / "ids.sqlite3");
  // Out of order, with a negative id and one too large for 32 bits, so a search that expects
  // sorted input or narrows the ids fails here.
  const std::vector<std::int64_t> ids = {40, 7, 1'000'000'000'000, -3, 12, 8};
  for (const std::int64_t id : ids) EXPECT_EQ(in_list(connection, ids, id), 1) << id;
  for (const std::int64_t id : std::vector<std::int64_t>{-4, 0, 6, 9, 13, 41, 999'999'999'999})
    EXPECT_EQ(in_list(connection, ids, id), 0) << id;
  EXPECT_EQ(in_list(connection, {}, 1), 0);  // an empty list binds as NULL and holds nothing
  EXPECT_EQ(in_list(connection, ids, std::nullopt), std::nullopt);
}

// The list stands in for "id IN (SELECT ...)" in a statement over many rows.
TEST(RowIdListsTest, NarrowsAStatementAsTheSubqueryWould) {
  TemporaryDirectory directory;
  Connection connection = testing::connect(directory / "ids.sqlite3");
  connection.exec(
      "CREATE TABLE numbers (id INTEGER PRIMARY KEY);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT INTO numbers SELECT i "
      "FROM n");
  std::vector<std::int64_t> sevens;
  // The multiples run from 7 to 994, which is 142 ids; the next one, 1001, is past the table.
  for (std::int64_t id = 7; id <= 1000; id += 7) sevens.push_back(id);
  auto listed = connection.prepare("SELECT count(*), sum(id) FROM numbers WHERE in_row_ids(?1, id)");
  listed.bind(1, row_id_list(sevens));
  auto subquery =
      connection.prepare("SELECT count(*), sum(id) FROM numbers WHERE id IN (SELECT id FROM numbers WHERE id % 7 = 0)");
  ASSERT_TRUE(listed.step());
  ASSERT_TRUE(subquery.step());
  EXPECT_EQ(listed.column_int64(0), 142);
  EXPECT_EQ(listed.column_int64(0), subquery.column_int64(0));
  // The sum catches a wrong choice of rows that happens to have the right count: 7 * (142 * 143 /
  // 2) = 71071.
  EXPECT_EQ(listed.column_int64(1), subquery.column_int64(1));
}

}  // namespace
}  // namespace tolvane::database
