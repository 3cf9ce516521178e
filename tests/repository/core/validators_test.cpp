/*
 * Tests the checks for text that people enter: blank text becomes none, a required field is
 * refused by its label, an email address gets a loose check of its form, and check_text refuses
 * hidden characters and overlong lines. Apart from the blank checks, which return an optional, a
 * refusal is an error whose message is a sentence for the user. The check_text table runs each
 * text twice, as one line and as several, because the two modes differ on line breaks, tabs and
 * length.
 */
#include "repository/core/validators.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvane::repository {
namespace {

TEST(NonBlankTest, KeepsTextUnchangedUnlessItIsOnlyWhiteSpace) {
  // Spaces count when deciding whether text is blank, but they are not trimmed from what is
  // returned.
  EXPECT_EQ(non_blank(" a "), std::optional<std::string>(" a "));
  EXPECT_EQ(non_blank("Biscuit"), std::optional<std::string>("Biscuit"));
  // White space is Unicode's and not just ASCII's: the escaped bytes are U+00A0, U+3000 and
  // U+2028.
  for (const std::string blank : {"", "   ", "\t\r\n", "\xC2\xA0", "\xE3\x80\x80 \xE2\x80\xA8"}) {
    EXPECT_EQ(non_blank(blank), std::nullopt) << blank;
  }
  EXPECT_EQ(non_blank_optional(std::nullopt), std::nullopt);
  // A blank value and a missing one give the same none, so a caller cannot tell them apart
  // afterwards.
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
  // The check is loose on purpose of form: a lone at sign or several of them pass. Empty text
  // passes too, so a field that must be filled in needs required_text as well.
  const std::vector<std::string> accepted = {"", "@", "owner@example.com", "owner@localhost", "a@b@c"};
  for (const auto& text : accepted) EXPECT_TRUE(validate_email(text)) << text;

  // A single space is refused although empty text is accepted. The escaped bytes are U+00A0 at the
  // end and U+202F in the middle, so white space beyond ASCII counts here too.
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

TEST(CheckTextTest, RefusesControlCharactersAndDirectionMarksAndLinesTooLongToShow) {
  // The sentence of a refused character, with where the first one stands.
  const auto control = [](std::string_view where) {
    // Bella is the label given to check_text below, which is why it opens each sentence.
    return "Bella cannot contain control characters or text-direction marks. " + std::string(where);
  };
  // Quotes the text before the refused character, since the character itself has no visible form.
  const auto after = [&](std::string_view before) {
    return control("The first is right after \u201c" + std::string(before) + "\u201d.");
  };
  const std::string at_start = control("The first is at the start.");
  const std::string too_long = "Bella must be 200 characters or fewer.";
  // 200 characters in 400 bytes, so a limit that counted bytes would refuse the text.
  std::string two_hundred;
  for (int i = 0; i < 200; ++i) two_hundred += "\xC3\xA9";  // é, two bytes each
  // Some literals below need care. The explicit length 12 keeps the text after the NUL, where a
  // plain const char* would end at Ada. The splits before "evil" and "embedded" are needed because
  // a hex escape swallows every hex digit that follows, and e is one.
  struct Case {
    std::string text;
    std::string one_line;  // the sentence for one line; empty: accepted
    std::string several_lines;
  };
  const std::vector<Case> cases = {
      {"Bella", "", ""},
      {"  Bella\t\r\n", "", ""},  // white space at either end is trimmed before storing
      {"Two\nlines", after("Two"), ""},
      {"Tab\tbed", after("Tab"), ""},
      {"Carriage\rreturn", after("Carriage"), ""},
      {"Line\xE2\x80\xA8separator", after("Line"), ""},  // U+2028
      {std::string("Ada\0Lovelace", 12), after("Ada"), after("Ada")},
      {"\x07\x08", at_start, at_start},
      {"\x07\x1B", at_start, at_start},
      {"Vertical\x0Btab", after("Vertical"), after("Vertical")},
      {"Delete\x7F", after("Delete"), after("Delete")},
      {"Next\xC2\x85line inside", after("Next"), after("Next")},  // U+0085, a C1 control
      {"Longname\xE2\x80\xAE"
       "evil",
       after("Longname"), after("Longname")},  // U+202E, right-to-left override
      {"\xE2\x80\xAA"
       "embedded",
       at_start, at_start},                                      // U+202A
      {"\xE2\x81\xA7isolated\xE2\x81\xA9", at_start, at_start},  // U+2067 ... U+2069
      // Where on a later line, and the last characters of a long line, cut whole.
      {"One\n\x07two", after("One"), control("The first is at the start of line 2.")},
      {"A long line of t\xC3\xA9xt before it\x07", after("\u2026f t\u00e9xt before it"),
       after("\u2026f t\u00e9xt before it")},
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\xE2\x80\x8F", "", ""},  // Hebrew with a right-to-left mark: kept
      {two_hundred, "", ""},
      {two_hundred + "x", too_long, ""},
      {std::string(10'000, 'L'), too_long, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    // Gives an empty string for accepted text, matching how the table marks acceptance.
    const auto sentence = [&](TextLines lines) {
      auto checked = check_text(test.text, "Bella", lines);
      return checked ? std::string() : repository_error_user_message(checked.error());
    };
    EXPECT_EQ(sentence(TextLines::one), test.one_line);
    EXPECT_EQ(sentence(TextLines::several), test.several_lines);
  }
}

}  // namespace
}  // namespace tolvane::repository
