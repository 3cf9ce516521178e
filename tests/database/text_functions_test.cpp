/*
 * Checks the SQL function contains_folded through real queries. One test compares it with SQLite's
 * own LIKE over texts folded beforehand, so the expected answers are not written by hand. The
 * others pin fixed answers for letter case, accents, several texts, NULL and numbers.
 */
#include "database/text_functions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "database/database_test_support.h"
#include "util/search_fold.h"

namespace tolvane::database {
namespace {

using testing::TemporaryDirectory;

// contains_folded(needle, text...) on a connection of the program, which
// defines the function.
class ContainsFoldedTest : public ::testing::Test {
 protected:
  // Both arguments are pasted in as SQL, so callers add the quotes themselves and can pass NULL, a
  // number, an expression or several texts separated by commas. The result is optional because a
  // NULL needle gives NULL.
  std::optional<std::int64_t> contains(const char* sql_needle, const char* sql_texts) {
    auto select = connection_.prepare(std::string("SELECT contains_folded(") + sql_needle + ", " + sql_texts + ")");
    EXPECT_TRUE(select.step());
    return select.column_optional_int64(0);
  }

  TemporaryDirectory directory_;
  Connection connection_ = testing::connect(directory_ / "text.sqlite3");
};

// What LIKE '%needle%' finds once both sides are folded, wildcards included.
TEST_F(ContainsFoldedTest, FindsWhatLikeFindsInTheFoldedTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"ross", "Ross"},
      {"ross", "Bea ROSSI"},
      {"ross", "rosa"},
      {"oss", "Ross"},
      {"ross", "ros"},
      {"", "anything"},
      {"", ""},
      {"a", ""},
      {"é", "Émile"},
      {"e", "e\u0301"},
      {"ß", "STRASSE"},
      {"😀", "hi 😀"},
      {"x", "X"},
      {"5550", "5125550142"},
      {"rossa", "ross"},
      {"bea ross", "Bea Ross"},
      {"[", "a[b"},
      {"ab", "aab"},
      {"aab", "aaab"},
      {"_da", "Ada"},
      {"a_l", "Ada Lovelace"},
      {"ada%lace", "Ada Lovelace"},
      {"%", ""},
      {"_", ""},
      {"é_", "Éa"},
      {"_z", "Álvarez"},
      {"z_", "Álvarez"},
      {"a%a%a", "banana"},
      {"a%a%a%a", "banana"},
      {"l_v", "ÁLVAREZ"},
      {"%_%", "x"},
      {"a_", "á"},
      {"ñ%o", "Año"},
      {"__", "é"},
  };
  for (const auto& [needle, text] : cases) {
    // contains_folded gets the raw texts and folds them itself, while LIKE gets them already
    // folded. For "_da" in "Ada" the right side is 'ada' LIKE '%_da%', which is 1. For "__" in "é"
    // the text folds to the single letter "e", so both sides give 0.
    auto compare = connection_.prepare("SELECT contains_folded(?1, ?2), ?4 LIKE '%' || ?3 || '%'");
    compare.bind_all(std::string(needle), std::string(text), fold_for_search(needle), fold_for_search(text));
    ASSERT_TRUE(compare.step());
    EXPECT_EQ(compare.column_int64(0), compare.column_int64(1)) << needle << " in " << text;
  }
}

TEST_F(ContainsFoldedTest, FoldsLetterCaseAndAccentsOfBothSides) {
  for (const char* needle : {"Álvarez", "José Álvarez", "álvarez", "ALVAREZ", "Alvarez", "jose alvarez"})
    EXPECT_EQ(contains(("'" + std::string(needle) + "'").c_str(), "'José Álvarez'"), 1) << needle;
  // char(776) is the combining diaeresis, so the text is a plain "e" followed by its mark.
  EXPECT_EQ(contains("'zoë'", "'Zoe' || char(776)"), 1) << "a mark stored apart from its letter";
  EXPECT_EQ(contains("'lodz'", "'Łódź'"), 0) << "Ł is a letter of its own";
}

TEST_F(ContainsFoldedTest, AnyTextMaySayYesAndNullsHoldNothing) {
  EXPECT_EQ(contains("'ross'", "'Ada', NULL, 'Bea Ross'"), 1);
  EXPECT_EQ(contains("'ross'", "'Ada', NULL"), 0);
  EXPECT_EQ(contains("'ross'", "NULL"), 0);
  EXPECT_EQ(contains("NULL", "'ross'"), std::nullopt);
  EXPECT_EQ(contains("'12'", "5120"), 1);  // numbers are read as their text
  // The bytes are "a", NUL, "b", NUL, so just the "a" is searched.
  EXPECT_EQ(contains("'b'", "CAST(X'61006200' AS TEXT)"), 0) << "the text ends at its first NUL, as LIKE reads it";
}

}  // namespace
}  // namespace tolvane::database
