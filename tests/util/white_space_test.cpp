/*
 * Checks that trimming, searching and splitting text go by whole UTF-8 encoded white-space
 * characters, not single bytes.
 */
#include "util/white_space.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tolvane {
namespace {

TEST(TrimWhiteSpaceTest, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_white_space("\xC2\xA0 Bella\xE2\x80\x83\n"), "Bella");
  // The literal is split because B is a hex digit and would otherwise be read into the \x8B
  // escape.
  EXPECT_EQ(trim_white_space("\xE2\x80\x8B"
                             "Bella"),
            "\xE2\x80\x8B"
            "Bella");  // zero-width space is not white space
  EXPECT_EQ(trim_white_space("Ren\xC3\xA9"), "Ren\xC3\xA9");
  EXPECT_EQ(trim_white_space("a\x80"), "a\x80");  // a stray byte is kept, not read as white space
}

TEST(ContainsWhiteSpaceTest, FindsUnicodeWhiteSpaceAnywhere) {
  for (const std::string_view text : {"a b", "owner@exa\xE2\x80\xAFmple.com", "x\xC2\xA0", "\t"})
    EXPECT_TRUE(contains_white_space(text)) << text;
  // A0 counts only after its lead byte C2, as U+00A0; here it is stray.
  for (const std::string_view text : {"", "Bella", "\xE2\x80\x8B", "a\x80\xA0"})
    EXPECT_FALSE(contains_white_space(text)) << text;
}

TEST(WhiteSpaceWordsTest, SplitsOnRunsOfUnicodeWhiteSpace) {
  EXPECT_EQ(white_space_words("  Standard \t Poodle\xC2\xA0mix "),
            (std::vector<std::string_view>{"Standard", "Poodle", "mix"}));
  EXPECT_EQ(white_space_words("Shih-Tzu"), (std::vector<std::string_view>{"Shih-Tzu"}));
  // U+3000 between spaces leaves no words, not one empty word.
  EXPECT_EQ(white_space_words(" \xE3\x80\x80 "), std::vector<std::string_view>{});
}

}  // namespace
}  // namespace tolvane
