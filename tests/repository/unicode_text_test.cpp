/*
 * Checks the two UTF-8 text helpers, counting and lower-casing, with non-ASCII input spelled as
 * hex escapes so the exact bytes are visible, stray invalid bytes included.
 */
#include "repository/unicode_text.h"

#include <gtest/gtest.h>

namespace tolvane::repository {
namespace {

TEST(UnicodeTextTest, CountsCharactersNotBytes) {
  EXPECT_EQ(character_count(""), 0U);
  EXPECT_EQ(character_count("Mobile"), 6U);
  EXPECT_EQ(character_count("Zo\xC3\xAB"), 3U);                // Zoë
  EXPECT_EQ(character_count("\xE6\x89\x8B\xE6\xA9\x9F"), 2U);  // two CJK characters
  EXPECT_EQ(character_count("\xF0\x9F\x90\xB6"), 1U);          // a dog face, four bytes
  // The literal is split because a hex escape takes in as many hex digits as follow, and b is one.
  EXPECT_EQ(character_count("a\xFF"
                            "b"),
            3U);  // a stray byte counts once
}

TEST(UnicodeTextTest, LowerCasesBeyondAscii) {
  // İ grows from two bytes to three, i plus a combining dot, so the result can be longer than the
  // input.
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

}  // namespace
}  // namespace tolvane::repository
