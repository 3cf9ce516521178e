#include "database/text_functions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "database/database_test_support.h"

namespace tolvane::database {
namespace {

using testing::TemporaryDirectory;

// contains_folded(needle, text) beside LIKE '%needle%' on a connection of the
// program, which defines the function.
class ContainsFoldedTest : public ::testing::Test {
 protected:
  std::optional<std::int64_t> contains(const char* sql_needle, const char* sql_texts) {
    auto select = connection_.prepare(std::string("SELECT contains_folded(") + sql_needle + ", " + sql_texts + ")");
    EXPECT_TRUE(select.step());
    return select.column_optional_int64(0);
  }

  TemporaryDirectory directory_;
  Connection connection_ = testing::connect(directory_ / "text.sqlite3");
};

TEST_F(ContainsFoldedTest, FindsWhatLikeFindsForEveryCase) {
  struct Case {
    const char* needle;
    const char* text;
  };
  const Case cases[] = {
      {"ross", "Ross"},
      {"ross", "Bea ROSSI"},
      {"ross", "rosa"},
      {"oss", "Ross"},
      {"ross", "ros"},
      {"", "anything"},
      {"", ""},
      {"a", ""},
      {"é", "Émile"},
      {"é", "émile"},
      {"ß", "STRASSE"},
      {"😀", "hi 😀"},
      {"x", "X"},
      {"5550", "5125550142"},
      {"0142", "5125550142"},
      {"bea ross", "Bea Ross"},
      {"rossa", "ross"},
      {"[", "a[b"},
      {"ab", "aab"},
      {"aab", "aaab"},
  };
  for (const Case& c : cases) {
    auto compare = connection_.prepare("SELECT contains_folded(?1, ?2), ?2 LIKE '%' || ?1 || '%'");
    compare.bind_all(std::string(c.needle), std::string(c.text));
    ASSERT_TRUE(compare.step());
    EXPECT_EQ(compare.column_int64(0), compare.column_int64(1)) << c.needle << " in " << c.text;
  }
}

TEST_F(ContainsFoldedTest, AnyTextMaySayYesAndNullsHoldNothing) {
  EXPECT_EQ(contains("'ross'", "'Ada', NULL, 'Bea Ross'"), 1);
  EXPECT_EQ(contains("'ross'", "'Ada', NULL"), 0);
  EXPECT_EQ(contains("'ross'", "NULL"), 0);
  EXPECT_EQ(contains("NULL", "'ross'"), std::nullopt);
  EXPECT_EQ(contains("'12'", "5120"), 1);  // numbers are read as their text
  EXPECT_EQ(contains("'b'", "CAST(X'61006200' AS TEXT)"), 0) << "the text ends at its first NUL, as LIKE reads it";
}

}  // namespace
}  // namespace tolvane::database
