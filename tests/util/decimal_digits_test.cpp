#include "util/decimal_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace tolvane {
namespace {

TEST(DecimalDigitsTest, ReadsTheDigitsOfEveryScriptAndNothingElse) {
  struct Case {
    char32_t character;
    std::optional<int> value;
  };
  const Case cases[] = {
      {U'0', 0},        {U'9', 9},
      {U'\uFF14', 4},   // full-width four
      {U'\uFF19', 9},   // full-width nine, the end of its run
      {U'\u0663', 3},   // Arabic-Indic three
      {U'\u06F4', 4},   // extended Arabic-Indic four
      {U'\u096F', 9},   // Devanagari nine
      {U'\u0E50', 0},   // Thai zero
      {U'\U0001D7CE', 0}, {U'\U0001D7FF', 9},  // mathematical digits: five runs of ten side by side
      {U'\U0001D7D8', 0},
      {U'\U000116DA', 0}, {U'\U000116E3', 9},  // two scripts' runs side by side
      {U'\U0001E5FA', 9},  // among the newest digits
      {U'/', std::nullopt}, {U':', std::nullopt},
      {U'\uFF0F', std::nullopt}, {U'\uFF1A', std::nullopt},  // full-width neighbours of the digits
      {U'\u066A', std::nullopt},                             // Arabic percent sign, after the nine
      {U'\u00B2', std::nullopt},                             // superscript two: a number, not a decimal digit
      {U'\u00BD', std::nullopt},                             // one half
      {U'\u2460', std::nullopt},                             // circled one
      {U'\u2167', std::nullopt},                             // Roman numeral eight
      {U'\U0001E5F0', std::nullopt},                         // just before a run that starts off the tens
      {U'a', std::nullopt},     {U'\U0010FFFF', std::nullopt}, {U'\0', std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(test.character));
    EXPECT_EQ(decimal_digit_value(test.character), test.value);
    EXPECT_EQ(is_decimal_digit(test.character), test.value.has_value());
  }
}

}  // namespace
}  // namespace tolvane
