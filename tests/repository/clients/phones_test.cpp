/*
 * Runs typed phone numbers through the phone rules and compares each result with one written out
 * by hand. The first test takes every row of a table through digit extraction, normalising, the
 * E.164 form, the display form and validation, so one row shows how these agree or differ on the
 * same input. The others check the sentence for a number that is too short and the stricter rule
 * for numbers that can get text messages. The tests share no state.
 */
#include "repository/clients/phones.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvane::repository {
namespace {

// Rows fill these members in order, so a flag added at the end would silently read as false in
// rows that leave it out.
struct PhoneCase {
  const char* input;
  const char* digits;
  // An eleven-digit number loses its leading 1: 15550100123 becomes 5550100123. The thirteen
  // digits of "+1 555 010 0123 ext 45" keep theirs.
  const char* normalized;
  // Ten normalised digits without an extension get "+1" in front. The eight of 49301234 need a
  // typed leading "+", and sixteen have no form even with one.
  std::optional<std::string> e164;
  // Ten normalised digits without an extension are laid out as "(555) 010-0123"; other text stays
  // as typed, less the whitespace around it.
  const char* display;
  bool passes_when_required;
  // Differs from the required column where the text holds no digits: "n/a" passes here, while
  // "12345" fails both.
  bool passes_when_optional;
};

TEST(PhonesTest, ReadsTypedNumbers) {
  const PhoneCase cases[] = {
      {"(555) 010-0123", "5550100123", "5550100123", "+15550100123", "(555) 010-0123", true, true},
      {"1-555-010-0123", "15550100123", "5550100123", "+15550100123", "(555) 010-0123", true, true},
      {"555.010.0123", "5550100123", "5550100123", "+15550100123", "(555) 010-0123", true, true},
      {"+44 20 7946 0000", "442079460000", "442079460000", "+442079460000", "+44 20 7946 0000", true, true},
      {"44 20 7946 0000", "442079460000", "442079460000", "+442079460000", "44 20 7946 0000", true, true},
      {"+49 301234", "49301234", "49301234", "+49301234", "+49 301234", true, true},
      {"  +49 301234", "49301234", "49301234", "+49301234", "+49 301234", true, true},
      {"49 301234", "49301234", "49301234", std::nullopt, "49 301234", true, true},
      {"a+49 301234", "49301234", "49301234", std::nullopt, "a+49 301234", true, true},
      {"+12 3456", "123456", "123456", std::nullopt, "+12 3456", false, false},
      {"555-0101", "5550101", "5550101", std::nullopt, "555-0101", true, true},
      {"  555 0123  ", "5550123", "5550123", std::nullopt, "555 0123", true, true},
      {"44207946000", "44207946000", "44207946000", "+44207946000", "44207946000", true, true},
      {"123456789012345", "123456789012345", "123456789012345", "+123456789012345", "123456789012345", true, true},
      {"1234567890123456", "1234567890123456", "1234567890123456", std::nullopt, "1234567890123456", true, true},
      {"+1234567890123456", "1234567890123456", "1234567890123456", std::nullopt, "+1234567890123456", true, true},
      {"12345", "12345", "12345", std::nullopt, "12345", false, false},
      {"n/a", "", "", std::nullopt, "n/a", false, true},
      {"", "", "", std::nullopt, "", false, true},
      {" \t ", "", "", std::nullopt, "", false, true},
      // The decimal digits of every script are digits: full-width, Arabic-Indic, Persian, Devanagari, Bengali.
      {"５４１-５５５-１０１２", "5415551012", "5415551012", "+15415551012", "(541) 555-1012", true, true},
      {"٥٤١٥٥٥١٠١٣", "5415551013", "5415551013", "+15415551013", "(541) 555-1013", true, true},
      {"+۱ (۵۴۱) ۵۵۵-۰۱۹۹", "15415550199", "5415550199", "+15415550199", "(541) 555-0199", true, true},
      {"५५५ ०१२३ ext ४", "55501234", "55501234", std::nullopt, "५५५ ०१२३ ext ४", true, true},
      {"৫৫৫-০১", "55501", "55501", std::nullopt, "৫৫৫-০১", false, false},
      // Digits of two scripts in one number, and a mathematical digit whose run of ten touches another.
      {"541-٥٥٥-𝟢𝟙𝟚𝟛", "5415550123", "5415550123", "+15415550123", "(541) 555-0123", true, true},
      // Other numbers are not digits: superscripts and fractions.
      {"²³½", "", "", std::nullopt, "²³½", false, true},
      // Text after a number without digits is no extension.
      {"555 010 0123 (home)", "5550100123", "5550100123", "+15550100123", "(555) 010-0123", true, true},
      // An extension's digits would join the number dialled: no E.164 form, shown as typed.
      {"+1 555 010 0123 ext 45", "1555010012345", "1555010012345", std::nullopt, "+1 555 010 0123 ext 45", true, true},
      {"555 010 0123 ext 45", "555010012345", "555010012345", std::nullopt, "555 010 0123 ext 45", true, true},
      {"555-010-0123 x4", "55501001234", "55501001234", std::nullopt, "555-010-0123 x4", true, true},
      {"555-010-012 x3", "5550100123", "5550100123", std::nullopt, "555-010-012 x3", true, true},
      {"(555) 010-0123 #45", "555010012345", "555010012345", std::nullopt, "(555) 010-0123 #45", true, true},
      {"5550100123,45", "555010012345", "555010012345", std::nullopt, "5550100123,45", true, true},
      {"1 5550100123 4", "155501001234", "155501001234", "+155501001234", "1 5550100123 4", true, true},
  };
  for (const PhoneCase& c : cases) {
    // Names the input in a failure message, since all rows share the same checks below.
    SCOPED_TRACE(c.input);
    EXPECT_EQ(phone_digits(c.input), c.digits);
    EXPECT_EQ(normalize_phone(c.input), c.normalized);
    EXPECT_EQ(format_phone_e164(c.input), c.e164);
    EXPECT_EQ(format_phone_display(c.input), c.display);
    EXPECT_EQ(validate_phone(c.input, PhoneRequirement::required).has_value(), c.passes_when_required);
    EXPECT_EQ(validate_phone(c.input, PhoneRequirement::optional).has_value(), c.passes_when_optional);
  }
}

TEST(PhonesTest, ARejectedNumberAsksForSevenDigits) {
  // Four digits fail although the number is optional: that excuses text without digits, not a
  // number that is too short.
  const auto rejected = validate_phone("12-34", PhoneRequirement::optional);
  ASSERT_FALSE(rejected);
  EXPECT_EQ(rejected.error().kind(), RepositoryErrorKind::Validation);
  EXPECT_EQ(repository_error_user_message(rejected.error()), "Enter a phone number with at least 7 digits.");
}

TEST(PhonesTest, ATextableNumberIsItsNormalisedDigits) {
  // The rows below keep pointers from c_str(), so both sentences need to be named strings that
  // live until the loop ends.
  const std::string too_short = "Enter a phone number with at least 10 digits.";
  const std::string extension = "Enter the phone number without an extension; text messages cannot reach one.";
  struct Case {
    const char* input;
    const char* normalized;  // or the sentence when refused
    bool textable;
  };
  // Both "+44 20 7946 0000" and "555 010 0123 ext 45" normalise to twelve digits; the extension
  // alone gets the second refused, with a sentence of its own.
  const Case cases[] = {
      {"1 (555) 010-0123", "5550100123", true},
      {"+44 20 7946 0000", "442079460000", true},
      {"555-0101", too_short.c_str(), false},
      // The "+" plays no part: eight normalised digits have no E.164 form.
      {"+49 301234", too_short.c_str(), false},
      {"555 010 0123 ext 45", extension.c_str(), false},
      {"+1 555 010 0123 x45", extension.c_str(), false},
      {"1234567890123456", too_short.c_str(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const auto result = textable_phone(c.input);
    // Ends the test on a mismatch, because the next line reads the value or the error according to
    // the row, and the result holds just one of them.
    ASSERT_EQ(result.has_value(), c.textable);
    EXPECT_EQ(c.textable ? *result : repository_error_user_message(result.error()), c.normalized);
  }
}

}  // namespace
}  // namespace tolvane::repository
