#include "repository/core/validators.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::repository {
namespace {

TEST(NonBlankTest, KeepsTextUnchangedUnlessItIsOnlyWhiteSpace) {
  EXPECT_EQ(non_blank(" a "), std::optional<std::string>(" a "));
  EXPECT_EQ(non_blank("Biscuit"), std::optional<std::string>("Biscuit"));
  for (const std::string blank : {"", "   ", "\t\r\n", "\xC2\xA0", "\xE3\x80\x80 \xE2\x80\xA8"}) {
    EXPECT_EQ(non_blank(blank), std::nullopt) << blank;
  }
  EXPECT_EQ(non_blank_optional(std::nullopt), std::nullopt);
  EXPECT_EQ(non_blank_optional(std::string(" ")), std::nullopt);
  EXPECT_EQ(non_blank_optional(std::string("x ")), std::optional<std::string>("x "));
}

TEST(TrimWhiteSpaceTest, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_white_space("\xC2\xA0 Bella\xE2\x80\x83\n"), "Bella");
  EXPECT_EQ(trim_white_space("\xE2\x80\x8B"
                             "Bella"),
            "\xE2\x80\x8B"
            "Bella");  // zero-width space is not white space
  EXPECT_EQ(trim_white_space("Ren\xC3\xA9"), "Ren\xC3\xA9");
  EXPECT_EQ(trim_white_space("a\x80"), "a\x80");  // a stray byte is kept, not read as white space
}

TEST(WhiteSpaceWordsTest, SplitsOnRunsOfUnicodeWhiteSpace) {
  EXPECT_EQ(white_space_words("  Standard \t Poodle\xC2\xA0mix "),
            (std::vector<std::string_view>{"Standard", "Poodle", "mix"}));
  EXPECT_EQ(white_space_words("Shih-Tzu"), (std::vector<std::string_view>{"Shih-Tzu"}));
  EXPECT_EQ(white_space_words(" \xE3\x80\x80 "), std::vector<std::string_view>{});
}

TEST(RequiredTextTest, NamesTheLabelWhenTheTextIsBlank) {
  EXPECT_TRUE(required_text("Paws & Suds", "Shop name"));
  EXPECT_TRUE(required_text(" x ", "Shop name"));
  const auto blank = required_text("  ", "Shop name");
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error().kind(), RepositoryErrorKind::Validation);
  EXPECT_EQ(repository_error_user_message(blank.error()), "Shop name is required.");
  EXPECT_EQ(repository_error_user_message(required_text("", "Service category").error()),
            "Service category is required.");
}

TEST(ValidateEmailTest, NeedsAnAtSignAndNoWhiteSpace) {
  const std::vector<std::string> accepted = {"", "@", "owner@example.com", "owner@localhost", "a@b@c"};
  for (const auto& text : accepted) EXPECT_TRUE(validate_email(text)) << text;

  const std::vector<std::string> refused = {"owner.example.com",
                                            "owner @example.com",
                                            "owner@example.com\xC2\xA0",
                                            "\towner@example.com",
                                            "owner@exa\xE2\x80\xAFmple.com",
                                            " "};
  for (const auto& text : refused) {
    const auto checked = validate_email(text);
    ASSERT_FALSE(checked) << text;
    EXPECT_EQ(repository_error_user_message(checked.error()), "Enter a valid email address.");
  }
}

}  // namespace
}  // namespace tolvane::repository
