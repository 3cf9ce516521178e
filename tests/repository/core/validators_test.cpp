#include "repository/core/validators.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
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
