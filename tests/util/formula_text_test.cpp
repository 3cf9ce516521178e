/*
 * Checks the two functions that put an apostrophe before text that starts like a formula and take
 * it off again, so that stored text survives being written and read back.
 */
#include "util/formula_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolvane {
namespace {

TEST(FormulaTextTest, AFormulaStartGetsOneApostropheThatReadingBackRemoves) {
  const struct {
    std::string_view stored;
    std::string_view written;
  } cases[] = {
      {"=HYPERLINK(\"http://example.invalid\",\"x\")", "'=HYPERLINK(\"http://example.invalid\",\"x\")"},
      {"+1 555 010 0123", "'+1 555 010 0123"},
      {"-12", "'-12"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tcalm", "'\tcalm"},
      {"\rshy", "'\rshy"},
      {"=", "'="},
      // Apostrophes already before a formula start keep theirs, one more is added.
      {"'=x", "''=x"},
      {"''-x", "'''-x"},
      // Anything else is written as stored.
      {"", ""},
      {"a=b+c-d@e", "a=b+c-d@e"},
      {" =x", " =x"},
      {"'Tis", "'Tis"},
      {"'", "'"},
      {"''", "''"},
      {"12.5", "12.5"},
  };
  for (const auto& [stored, written] : cases) {
    EXPECT_EQ(guard_formula_text(std::string(stored)), written) << stored;
    // Each row must reverse exactly, which is why "'=x" gains a second apostrophe: written
    // unchanged, it would read back as "=x".
    EXPECT_EQ(unguard_formula_text(written), stored) << written;
  }
}

TEST(FormulaTextTest, ACellFromAnotherProgramLosesOnlyAGuardingApostrophe) {
  // An apostrophe goes only when a formula start follows; in "' =x" a space follows, so the cell
  // stays whole.
  for (const std::string_view cell : {"'Tis", "'", "''", "' =x", "x'=y", "O'Neil"})
    EXPECT_EQ(unguard_formula_text(cell), cell) << cell;
  EXPECT_EQ(unguard_formula_text("'+44 20 7946 0000"), "+44 20 7946 0000");
}

}  // namespace
}  // namespace tolvane
