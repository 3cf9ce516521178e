#include "util/unicode_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tolvane {
namespace {

TEST(UnicodeTextTest, CountsCharactersNotBytes) {
  EXPECT_EQ(character_count(""), 0U);
  EXPECT_EQ(character_count("Mobile"), 6U);
  EXPECT_EQ(character_count("Zo\xC3\xAB"), 3U);                // Zoë
  EXPECT_EQ(character_count("\xE6\x89\x8B\xE6\xA9\x9F"), 2U);  // two CJK characters
  EXPECT_EQ(character_count("\xF0\x9F\x90\xB6"), 1U);          // a dog face, four bytes
  EXPECT_EQ(character_count("a\xFF"
                            "b"),
            3U);  // a stray byte counts once
}

// Every byte of an ill-formed sequence counts once; the well-formed neighbours
// at each boundary count as one character.
TEST(UnicodeTextTest, CountsIllFormedSequencesByteByByte) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"\xC0\xAF", 2U},          // overlong '/'
      {"\xE0\x80\xAF", 3U},      // overlong, three bytes
      {"\xE0\xA0\x80", 1U},      // U+0800, the smallest three-byte character
      {"\xED\xA0\x80", 3U},      // a surrogate
      {"\xED\x9F\xBF", 1U},      // U+D7FF, just below the surrogates
      {"\xF0\x8F\xBF\xBF", 4U},  // overlong, four bytes
      {"\xF0\x90\x80\x80", 1U},  // U+10000
      {"\xF4\x8F\xBF\xBF", 1U},  // U+10FFFF, the last character
      {"\xF4\x90\x80\x80", 4U},  // beyond U+10FFFF
      {"\xE2\x82", 2U},          // cut short
      {"\xE2\x82"
       "A",
       3U},  // cut short by an ASCII letter
  };
  for (const auto& [text, count] : cases) EXPECT_EQ(character_count(text), count) << text;
}

TEST(UnicodeTextTest, LowerCasesBeyondAscii) {
  const std::pair<const char*, const char*> cases[] = {
      {"ADA@Example.COM", "ada@example.com"},
      {"\xC3\x89MILE", "\xC3\xA9mile"},          // ÉMILE
      {"\xCE\xA9\xCE\xA3", "\xCF\x89\xCF\x83"},  // ΩΣ
      {"\xD0\x94\xD0\xB0", "\xD0\xB4\xD0\xB0"},  // Да
      {"\xC4\xB0", "i\xCC\x87"},                 // İ
      {"caf\xC3\xA9 123", "caf\xC3\xA9 123"},
      {"A\xFF"
       "B",
       "a\xFF"
       "b"},
  };
  for (const auto& [text, lowered] : cases) EXPECT_EQ(lower_case(text), lowered) << text;
}

TEST(UnicodeTextTest, TellsLettersAndDigitsOfEveryScriptFromTheRest) {
  for (const char32_t character : {U'a', U'Z', U'7', U'\u00E9', U'\u0416', U'\u0663'})
    EXPECT_TRUE(is_letter_or_digit(character)) << static_cast<std::uint32_t>(character);
  for (const char32_t character : {U' ', U'-', U'.', U'/', U'#', U'\u2022', U'\u00A0'})
    EXPECT_FALSE(is_letter_or_digit(character)) << static_cast<std::uint32_t>(character);
}

}  // namespace
}  // namespace tolvane
