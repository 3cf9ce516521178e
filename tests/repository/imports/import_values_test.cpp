/*
 * Pins how the text of one spreadsheet cell becomes a day number, UTC milliseconds, minutes,
 * cents, a flag or grams, and what the user reads when it cannot. The parsers are called directly,
 * without a database: accepted text goes through value_of, and most refused text through
 * sentence_of, which turns the error into its user sentence. A missing duration, price or flag is
 * passed as std::nullopt and must come back empty, not as zero or false. Limits are probed on both
 * sides, so moving one breaks a case here.
 */
#include "repository/imports/import_values.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::repository {
namespace {

// The user sentence of a failed parse, or "" when it succeeded.
template <typename Result>
std::string sentence_of(const Result& result) {
  // Success gives "", so a parse that should have been refused fails the comparison with its
  // expected sentence instead of reading an error that is not there.
  return result ? std::string() : repository_error_user_message(result.error());
}

// The value of a parse that must succeed.
template <typename T>
T value_of(const RepositoryResult<T>& result) {
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(result) << repository_error_display(result.error());
  // The default keeps the test running after a failed parse; it may equal the expected value, as 0
  // does for 1970-01-01, but the check above has already failed the test.
  return result ? *result : T{};
}

constexpr std::int64_t kMarch5th2024 = 19'787;  // days since 1970-01-01

TEST(ParseImportDateTest, ReadsRealCalendarDays) {
  EXPECT_EQ(value_of(parse_import_date("1970-01-01")), 0);
  EXPECT_EQ(value_of(parse_import_date(" 2024-03-05 ")), kMarch5th2024);
  EXPECT_EQ(value_of(parse_import_date("2024-02-29")), kMarch5th2024 - 5);  // leap day
  // The first two have the right shape but name days that do not exist; the others have the wrong
  // separator, order or length.
  for (const std::string_view refused : {"2023-02-29", "2024-02-30", "2024/03/05", "05-03-2024", "2024-03-05 09", ""}) {
    const auto parsed = parse_import_date(refused);
    ASSERT_FALSE(parsed) << refused;
    EXPECT_EQ(parsed.error().kind(), RepositoryErrorKind::Validation);
    EXPECT_TRUE(sentence_of(parsed).starts_with("Enter a valid date (YYYY-MM-DD): ")) << sentence_of(parsed);
  }
}

TEST(ParseImportTimeTest, TakesTheClockTimeAsUtcOnThatDate) {
  // The expected values add the clock time in milliseconds: 14:30 is 52,200 s, so 52,200,000.
  const std::int64_t midnight = kMarch5th2024 * 86'400'000;
  EXPECT_EQ(value_of(parse_import_time("2024-03-05", "09:00")), midnight + 32'400'000);
  EXPECT_EQ(value_of(parse_import_time("2024-03-05", " 09 ")), midnight + 32'400'000);  // a bare hour
  EXPECT_EQ(value_of(parse_import_time("2024-03-05", "23:59")), midnight + 86'340'000);
  EXPECT_EQ(value_of(parse_import_time("2024-03-05", "14:30:00")), midnight + 52'200'000);  // as spreadsheets write it
  // The hour needs two digits even when it stands alone: " 09 " is read above, "9" and "9:30" are
  // not.
  for (const std::string_view refused : {"9:30", "24:00", "09:60", "9:30:00", "14:30:0", "9", "noon", ""})
    EXPECT_EQ(sentence_of(parse_import_time("2024-03-05", refused)), "Enter a valid time (HH:MM).") << refused;
  // A visit starts on a whole minute: seconds are not dropped without a word.
  EXPECT_EQ(sentence_of(parse_import_time("2024-03-05", "14:30:15")),
            "Enter a time to the minute: \u201c14:30:15\u201d has seconds.");
  // The date is checked too, and a good time does not hide a bad date.
  EXPECT_TRUE(sentence_of(parse_import_time("2024-02-30", "09:00")).starts_with("Enter a valid date"));
}

TEST(ParseImportDurationTest, WholeMinutesFromOneToADay) {
  EXPECT_EQ(value_of(parse_import_duration(std::nullopt)), std::optional<std::uint32_t>());
  EXPECT_EQ(value_of(parse_import_duration("90")), std::optional<std::uint32_t>(90));
  EXPECT_EQ(value_of(parse_import_duration("+90")), std::optional<std::uint32_t>(90));
  EXPECT_EQ(value_of(parse_import_duration(" 1440 ")), std::optional<std::uint32_t>(1440));
  // These read as numbers and get the range sentence, even 99999999999999, which is too large for
  // the 32-bit result. The twenty nines below exceed 64 bits and count as unreadable.
  for (const std::string_view out_of_range : {"0", "1441", "-5", "99999999999999"})
    EXPECT_EQ(sentence_of(parse_import_duration(out_of_range)), "Duration must be between 1 and 1,440 minutes.")
        << out_of_range;
  for (const std::string_view unreadable : {"90 min", "1.5", "+-5", "++5", "+", "ninety", "99999999999999999999"})
    EXPECT_EQ(sentence_of(parse_import_duration(unreadable)), "Enter a valid duration in minutes.") << unreadable;
}

TEST(ParseImportPriceTest, ReadsAmountsToTheCentRoundingHalfAwayFromZero) {
  // Half a cent moves away from zero on both sides: 0.125 is 12.5 cents and gives 13, -0.125 gives
  // -13, while 0.1249 is 12.49 cents and gives 12. The largest amount, 100,000,000, is itself
  // accepted.
  const std::vector<std::pair<std::string_view, std::int64_t>> prices = {
      {"$45", 4'500},
      {"19.99", 1'999},
      {"0.125", 13},
      {"-0.125", -13},
      {"-12.5", -1'250},
      {"$1,234.50", 123'450},
      {"1,234,567", 123'456'700},
      {".5", 50},
      {"7.", 700},
      {"0.1249", 12},
      {"USD 100,000,000", 10'000'000'000},
      {"４５.００", 4'500},  // full-width digits
      {"$٤٥", 4'500},        // Arabic-Indic
      {"৭.৫", 750},          // Bengali
  };
  for (const auto& [text, minor] : prices) EXPECT_EQ(value_of(parse_import_price(text)), std::optional(minor)) << text;
  EXPECT_EQ(value_of(parse_import_price(std::nullopt)), std::optional<std::int64_t>());
}

TEST(ParseImportPriceTest, RefusesACommaThatIsNotAThousandsSeparator) {
  // "12,50" means twelve and a half in much of the world; reading it as 1,250.00 would be a silent
  // hundredfold error, so every comma must separate whole thousands.
  for (const std::string_view refused : {"12,50", "1,2345", "1234,567", ",500", "1,000,5", "1.234,50", "12.50,"})
    EXPECT_EQ(sentence_of(parse_import_price(refused)), "Enter a valid price.") << refused;
  // A sign may stand once, in front, and at least one digit is needed: ".5" and "7." are prices,
  // "." is not.
  for (const std::string_view refused : {"free", "-", ".", "1.2.3", "--5", "5-", ""})
    EXPECT_EQ(sentence_of(parse_import_price(refused)), "Enter a valid price.") << refused;
}

TEST(ParseImportPriceTest, AmountsBeyondAHundredMillionAreOutOfRange) {
  // One cent past the limit on either side, then a number too long for 64 bits, which must be
  // reported as out of range and not as unreadable.
  for (const std::string_view huge : {"100000000.01", "-100000000.01", "99999999999999999999999999"}) {
    const auto parsed = parse_import_price(huge);
    ASSERT_FALSE(parsed) << huge;
    EXPECT_EQ(parsed.error().kind(), RepositoryErrorKind::NumberOutOfRange) << huge;
  }
}

TEST(ParseImportFlagTest, OnlyTheYesWordsAreTrue) {
  for (const std::string_view yes : {"Yes", "Y", "1", "TRUE", "Active", " enabled "})
    EXPECT_EQ(parse_import_flag(yes), std::optional(true)) << yes;
  // An unknown word such as "x" reads as false, not as an error.
  for (const std::string_view no : {"no", "0", "false", "x", "inactive"})
    EXPECT_EQ(parse_import_flag(no), std::optional(false)) << no;
  EXPECT_EQ(parse_import_flag(std::nullopt), std::nullopt);
}

TEST(ParseImportWeightTest, EachUnitBecomesWholeGrams) {
  // The largest pound value here, 1102.31 lb, is 499,999.4 g and stays under the 500,000 g limit;
  // 1102.32 lb is about 500,004 g and is refused in the next test.
  const std::vector<std::pair<std::string_view, std::int64_t>> weights = {
      // To the nearest gram, not cut: 10.0 lb is 4,535.9237 g. No unit is pounds.
      {"10.0", 4'536},   {"12.5 lb", 5'670},   {"12.5LBS", 5'670},       {"9 pounds", 4'082}, {"0", 0},
      {"4.2 kg", 4'200}, {"4.2kg", 4'200},     {"4.2 Kilograms", 4'200}, {"1900 g", 1'900},   {"250 grams", 250},
      {"10 oz", 283},    {"1102.31", 499'999}, {"500 kg", 500'000},
  };
  for (const auto& [text, grams] : weights) EXPECT_EQ(value_of(parse_import_weight_grams(text)), grams) << text;
}

TEST(ParseImportWeightTest, RefusesWhatItCannotReadExactlyRatherThanClampingIt) {
  // Dropping the sign read "-5" as 5 lb and "5-6 lb" as 56 lb; a unit it does
  // not know, or a number after the unit, is not guessed at.
  for (const std::string_view refused : {"-5", "5-6 lb", "lb", "", ".", "1.2.3", "4.2 stone", "lbs: 30", "2,000"})
    EXPECT_EQ(sentence_of(parse_import_weight_grams(refused)), "Enter a valid weight.") << refused;
  // More than is kept was stored as 500,000 g.
  for (const std::string_view heavy : {"1102.32", "501 kg"})
    EXPECT_EQ(sentence_of(parse_import_weight_grams(heavy)),
              fmt::format("\u201c{}\u201d is more than a pet's weight can be here (1,102 lb or 500 kg).", heavy));
}

TEST(ParseImportWeightTest, AHeadingNamesEachOfItsUnitsOnce) {
  using Units = std::vector<std::string_view>;
  // Units come back as the heading spells them, so "lbs" is not turned into "lb".
  EXPECT_EQ(import_weight_units_named("Weight (kg)"), Units{"kg"});
  EXPECT_EQ(import_weight_units_named("Weight"), Units{});
  EXPECT_EQ(import_weight_units_named("weight_lbs"), Units{"lbs"});
  EXPECT_EQ(import_weight_units_named("Weight in grams"), Units{"grams"});
  // Two spellings of one unit count once, under the first; two different units are both returned,
  // in heading order.
  EXPECT_EQ(import_weight_units_named("Weight (lb / pounds)"), Units{"lb"});
  // The parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(import_weight_units_named("Weight lb/kg"), (Units{"lb", "kg"}));
}

TEST(ImportRowValueTest, ABlankCellReadsAsAMissingOne) {
  const ImportRow row{2, {{"pet.name", "  Rex\t"}, {"pet.species", "   "}}};
  EXPECT_EQ(import_row_value(row, "pet.name"), std::optional<std::string_view>("Rex"));
  // Blanks alone give the same result as a column the row does not have.
  EXPECT_EQ(import_row_value(row, "pet.species"), std::nullopt);
  EXPECT_EQ(import_row_value(row, "pet.breed"), std::nullopt);
}

}  // namespace
}  // namespace tolvane::repository
