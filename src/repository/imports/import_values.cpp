/*
 * Turns the text of CSV cells into the values the row writers store: days, milliseconds, minutes,
 * minor units, grams and split phone numbers. Row writers fetch a cell through import_row_value,
 * which answers nothing for an absent or blank one, and pass it to a parser. The optional-taking
 * parsers hand that absence back so the caller can choose a default, while unreadable text is
 * refused with a sentence for the person. Birthdays and times both build on parse_import_date. No
 * state is kept between calls, though dates depend on the current clock.
 */
#include "repository/imports/import_values.h"

#include <date/date.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <system_error>

#include "repository/clients/phones.h"
#include "repository/core/time.h"
#include "repository/imports/import_date_text.h"
#include "util/clock.h"
#include "util/decimal_digits.h"
#include "util/formula_text.h"
#include "util/local_time.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// 100,000,000.00 in major units. The same bound, applied while digits are read, keeps the
// arithmetic far from overflow.
constexpr std::int64_t kMostPriceMinorUnits = 10'000'000'000;
constexpr double kGramsPerPound = 453.59237;
constexpr double kGramsPerOunce = kGramsPerPound / 16;
// The refusal sentence in parse_import_weight_grams spells this limit out in pounds and kilograms,
// so the two change together.
constexpr std::int64_t kMostWeightGrams = 500'000;

// Compares bytes directly, which is independent of the locale and well defined for the bytes of
// non-ASCII text, unlike std::isdigit on a negative char.
bool is_digit(char character) { return character >= '0' && character <= '9'; }

bool is_latin_letter(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

// Needs two ASCII digits at `at`; parse_import_time calls it only after is_clock_time has accepted
// the text.
int two_digits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

RepositoryError invalid_price() { return RepositoryError::validation("Enter a valid price."); }

// True when every comma of the whole-number part `digits` separates thousands:
// a first group of 1 to 3 digits, then groups of exactly 3.
bool commas_separate_thousands(std::string_view digits) {
  const std::size_t first_comma = digits.find(',');
  if (first_comma == std::string_view::npos) return true;
  if (first_comma == 0 || first_comma > 3) return false;
  // Measures the group after each comma: "1,234" has one of 3 and passes, "12,34" has one of 2 and
  // fails, and a trailing comma leaves a group of 0 and fails too.
  for (std::size_t comma = first_comma; comma != std::string_view::npos; comma = digits.find(',', comma + 1)) {
    const std::size_t next = digits.find(',', comma + 1);
    const std::size_t group = (next == std::string_view::npos ? digits.size() : next) - comma - 1;
    if (group != 3) return false;
  }
  return true;
}

// Minor units of "[-]digits[.digits]" with thousands commas in the whole part.
RepositoryResult<std::int64_t> price_minor_units(std::string_view kept) {
  const bool negative = kept.starts_with('-');
  if (negative) kept.remove_prefix(1);
  const std::size_t point = kept.find('.');
  const std::string_view whole = kept.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : kept.substr(point + 1);
  const auto only_digits = [](std::string_view text) { return std::all_of(text.begin(), text.end(), is_digit); };
  std::string whole_digits;
  std::copy_if(whole.begin(), whole.end(), std::back_inserter(whole_digits), [](char c) { return c != ','; });
  // One side of the point may be empty: ".5" is 50 and "5." is 500, but "." alone is refused.
  if (whole_digits.empty() && fraction.empty()) return Unexpected(invalid_price());
  // Only the first minus and the first point were taken off, so a second of either is still in the
  // text here and is refused as a non-digit.
  if (!only_digits(whole_digits) || !only_digits(fraction) || !commas_separate_thousands(whole))
    return Unexpected(invalid_price());
  std::int64_t units = 0;
  for (const char digit : whole_digits) {
    units = units * 10 + (digit - '0');
    // Checked at every digit, so a long run of digits stops before it can overflow, and the
    // multiplication by 100 below starts from at most 10,000,000,000.
    if (units > kMostPriceMinorUnits) return Unexpected(RepositoryError::number_out_of_range());
  }
  units *= 100;
  for (std::size_t place = 0; place < 2 && place < fraction.size(); ++place)
    units += (fraction[place] - '0') * (place == 0 ? 10 : 1);
  // Half away from zero: the third decimal decides, the sign is applied after.
  if (fraction.size() > 2 && fraction[2] >= '5') ++units;
  // Checked again because the first limit was applied to whole units: 100000000 passes both,
  // 100000000.01 only the first.
  if (units > kMostPriceMinorUnits) return Unexpected(RepositoryError::number_out_of_range());
  return negative ? -units : units;
}

}  // namespace

std::optional<std::string_view> import_row_value(const ImportRow& row, std::string_view target_field) {
  const auto cell = row.values.find(target_field);
  if (cell == row.values.end()) return std::nullopt;
  return import_cell_value(cell->second);
}

// An empty or all-blank cell counts as absent, so a row writer sees no difference between a blank
// cell and an unmapped column.
std::optional<std::string_view> import_cell_value(std::string_view cell) {
  const std::string_view trimmed = trim_white_space(cell);
  if (trimmed.empty()) return std::nullopt;
  return unguard_formula_text(trimmed);
}

// The year of the current day in UTC, not on the shop's wall clock.
int import_this_year() {
  const auto today =
      date::floor<date::days>(date::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(now_unix_ms())));
  return static_cast<int>(date::year_month_day(today).year());
}

// Answers days since 1970-01-01, so 1970-01-02 is 1.
RepositoryResult<std::int64_t> parse_import_date(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  const auto day = read_import_date_text(trimmed, import_this_year());
  if (!day)
    return Unexpected(RepositoryError::validation(
        fmt::format("Enter a valid date (YYYY-MM-DD): \u201c{}\u201d is not a calendar date.", trimmed)));
  const date::year_month_day written{date::year{day->year}, date::month{day->month}, date::day{day->day}};
  return date::sys_days{written}.time_since_epoch().count();
}

// Has three outcomes: an unreadable date is an error and refuses the row, a date out of range
// gives a warning and no birthday, and any other gives the birthday as YYYY-MM-DD however the cell
// wrote it.
RepositoryResult<ImportBirthday> parse_import_birthday(std::string_view text) {
  auto day = parse_import_date(text);
  if (!day) return Unexpected(std::move(day).error());
  const date::sys_days born{date::days{*day}};
  const date::year_month_day written{born};
  std::string birth_date = fmt::format("{:04}-{:02}-{:02}", static_cast<int>(written.year()),
                                       static_cast<unsigned>(written.month()), static_cast<unsigned>(written.day()));
  // Today as the shop's wall calendar shows it, which the page's dates follow.
  const std::int64_t now = now_unix_ms();
  // When the local clock cannot be read, the UTC time stands in for it.
  const auto reading = local_clock_reading_ms(now);
  const date::sys_days today = date::floor<date::days>(
      date::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(reading ? *reading : now)));
  // A 29 February whose year back is no leap year counts as 1 March, as the page's calendar counts it.
  const date::sys_days oldest{date::year_month_day{today} - date::years{kOldestImportedBirthdayYears}};
  // Both ends are inclusive: a birthday exactly on the oldest day, or today, is kept.
  if (born < oldest)
    return ImportBirthday{
        std::nullopt,
        fmt::format("The birthday {} is more than {} years ago, longer than a pet lives; the pet is saved without a "
                    "birthday.",
                    birth_date, kOldestImportedBirthdayYears)};
  if (born > today)
    return ImportBirthday{
        std::nullopt,
        fmt::format("The birthday {} has not come yet; the pet is saved without a birthday.", birth_date)};
  return ImportBirthday{std::move(birth_date), std::nullopt};
}

// The result is the written clock time counted in milliseconds as if it were UTC; no time zone is
// applied here. 1970-01-02 at 14:30 is 86,400,000 + 870 × 60,000 = 138,600,000.
RepositoryResult<std::int64_t> parse_import_time(std::string_view date_text, std::string_view time_text) {
  auto day = parse_import_date(date_text);
  if (!day) return Unexpected(std::move(day).error());
  std::string clock(trim_white_space(time_text));
  // Spreadsheets write "14:30:00"; a visit starts on a whole minute.
  if (clock.size() == 8 && clock[5] == ':') {
    if (clock.substr(6) != "00")
      return Unexpected(
          RepositoryError::validation(fmt::format("Enter a time to the minute: \u201c{}\u201d has seconds.", clock)));
    clock.resize(5);
  }
  // Lets a bare hour through: "14" becomes "14:00". Text of any other length gains the ending as
  // well and is left to is_clock_time to judge.
  if (clock.size() != 5) clock += ":00";
  if (!is_clock_time(clock)) return Unexpected(RepositoryError::validation("Enter a valid time (HH:MM)."));
  const std::int64_t minute_of_day = two_digits(clock, 0) * 60 + two_digits(clock, 3);
  return *day * kMillisecondsPerDay + minute_of_day * 60'000;
}

RepositoryResult<std::optional<std::uint32_t>> parse_import_duration(std::optional<std::string_view> text) {
  if (!text) return std::optional<std::uint32_t>();
  std::string_view number = trim_white_space(*text);
  // from_chars reads a minus sign but no plus sign.
  const bool plus = number.starts_with('+');
  if (plus) number.remove_prefix(1);
  // Read as a wide signed number, so "-5" or "99999" gets the range sentence below rather than
  // being called unreadable.
  std::int64_t minutes = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), minutes);
  // The end must be the end of the text, so "45 min" and "90.5" are refused. The test for a plus
  // followed by a minus is needed because from_chars would read the rest of "+-5" as -5.
  if (number.empty() || (plus && number.starts_with('-')) || error != std::errc() ||
      end != number.data() + number.size())
    return Unexpected(RepositoryError::validation("Enter a valid duration in minutes."));
  if (minutes < 1 || minutes > 1440)
    return Unexpected(RepositoryError::validation("Duration must be between 1 and 1,440 minutes."));
  return static_cast<std::uint32_t>(minutes);
}

// Keeps what can belong to a number and drops the rest, so "$45.00" and "45.00 USD" both become
// "45.00", that is 4500. Text without any digit, such as "free", leaves nothing to read and is
// refused, while an absent cell is no error.
RepositoryResult<std::optional<std::int64_t>> parse_import_price(std::optional<std::string_view> text) {
  if (!text) return std::optional<std::int64_t>();
  // Digits of every script as ASCII digits ("４５.００"), with the signs and marks a price may hold.
  std::string kept;
  for (std::string_view rest = *text; !rest.empty();) {
    if (const auto digit = leading_decimal_digit(rest)) {
      kept.push_back(static_cast<char>('0' + digit->value));
      rest.remove_prefix(digit->length);
      continue;
    }
    // Other characters are dropped one byte at a time; in UTF-8 no byte of a multi-byte character
    // can equal one of these three marks.
    if (const char c = rest.front(); c == ',' || c == '-' || c == '.') kept.push_back(c);
    rest.remove_prefix(1);
  }
  auto units = price_minor_units(kept);
  if (!units) return Unexpected(std::move(units).error());
  return *units;
}

// Only `text` is lowered, so the aliases must be written in lower case. The answer is the view
// held in the table, whose text must outlive it.
std::optional<std::string_view> import_alias(std::span<const ImportAlias> aliases, std::string_view text) {
  const std::string word = lower_case(text);
  for (const auto& [alias, stored] : aliases)
    if (alias == word) return stored;
  return std::nullopt;
}

// Absence and false are kept apart: nothing is answered for an absent cell, while any word outside
// the list, "no" as much as a misspelling, is false.
std::optional<bool> parse_import_flag(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  static constexpr std::array<std::string_view, 6> kTrue = {"1", "y", "yes", "true", "active", "enabled"};
  const std::string word = lower_case(trim_white_space(*text));
  return std::find(kTrue.begin(), kTrue.end(), word) != kTrue.end();
}

std::optional<double> import_weight_unit_grams(std::string_view word) {
  static constexpr std::array<std::pair<std::string_view, double>, 14> kUnits = {{
      {"lb", kGramsPerPound},
      {"lbs", kGramsPerPound},
      {"pound", kGramsPerPound},
      {"pounds", kGramsPerPound},
      {"kg", 1000.0},
      {"kgs", 1000.0},
      {"kilogram", 1000.0},
      {"kilograms", 1000.0},
      {"g", 1.0},
      {"gram", 1.0},
      {"grams", 1.0},
      {"oz", kGramsPerOunce},
      {"ounce", kGramsPerOunce},
      {"ounces", kGramsPerOunce},
  }};
  const std::string lowered = lower_case(word);
  for (const auto& [unit, grams] : kUnits)
    if (unit == lowered) return grams;
  return std::nullopt;
}

// Answers each unit once, in the heading's order and spelling: "Weight (lbs)" gives "lbs", and "kg
// / lb" gives both. The views point into `heading`, which must outlive them.
std::vector<std::string_view> import_weight_units_named(std::string_view heading) {
  std::vector<std::string_view> units;
  std::vector<double> sizes;
  std::size_t at = 0;
  while (at < heading.size()) {
    while (at < heading.size() && !is_latin_letter(heading[at])) ++at;
    const std::size_t from = at;
    while (at < heading.size() && is_latin_letter(heading[at])) ++at;
    const std::string_view word = heading.substr(from, at - from);
    // A heading that ends in a non-letter yields an empty last word, which matches no unit.
    const auto grams = import_weight_unit_grams(word);
    // "lb" and "pounds" in one heading name one unit.
    if (grams && std::find(sizes.begin(), sizes.end(), *grams) == sizes.end()) {
      units.push_back(word);
      sizes.push_back(*grams);
    }
  }
  return units;
}

// Splits the text at the first character that is neither digit nor point: "12.5kg" is 12.5 and
// "kg", hence 12,500 g. A leading sign leaves the number empty and is refused.
RepositoryResult<std::int64_t> parse_import_weight_grams(std::string_view text) {
  const std::string_view written = trim_white_space(text);
  const auto invalid_weight = [] { return Unexpected(RepositoryError::validation("Enter a valid weight.")); };
  std::size_t number_end = 0;
  while (number_end < written.size() && (is_digit(written[number_end]) || written[number_end] == '.')) ++number_end;
  const std::string_view number = written.substr(0, number_end);
  const std::string_view unit = trim_white_space(written.substr(number_end));
  double amount = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), amount);
  // from_chars stops at a second point, so "1.2.3" does not reach the end and is refused.
  if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(amount))
    return invalid_weight();
  // A weight that names no unit is in pounds, as the pet screens show it.
  const auto grams_per_unit = unit.empty() ? std::optional(kGramsPerPound) : import_weight_unit_grams(unit);
  if (!grams_per_unit) return invalid_weight();
  // To the nearest gram: 10.0 lb is 4,536 g, which reads back as 10.0 lb.
  const double grams = std::round(amount * *grams_per_unit);
  // Compared while still a double, since converting a huge amount to an integer first would be
  // undefined. Exactly 500 kg passes.
  if (grams > static_cast<double>(kMostWeightGrams))
    return Unexpected(RepositoryError::validation(
        fmt::format("\u201c{}\u201d is more than a pet's weight can be here (1,102 lb or 500 kg).", written)));
  return static_cast<std::int64_t>(grams);
}

RepositoryResult<void> check_import_phone(std::string_view text) {
  // "5.55301E+09": digits, one point, an exponent; what a spreadsheet shows for
  // a phone column it read as numbers. Its digits are not the phone's.
  const std::string_view number = trim_white_space(text);
  // An "e" in ordinary text does no harm: in "555-1234 ext 5" the part before it holds a dash and
  // a space, so it is no mantissa and the text passes.
  const std::size_t exponent = number.find_first_of("eE");
  if (exponent == std::string_view::npos || exponent == 0) return {};
  std::string_view power = number.substr(exponent + 1);
  if (power.starts_with('+') || power.starts_with('-')) power.remove_prefix(1);
  const std::string_view mantissa = number.substr(0, exponent);
  const auto digits_and_point = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return is_digit(c) || c == '.'; }) &&
           std::count(part.begin(), part.end(), '.') <= 1;
  };
  if (power.empty() || !std::all_of(power.begin(), power.end(), is_digit) || !digits_and_point(mantissa) ||
      mantissa == ".")
    return {};
  return Unexpected(RepositoryError::validation(fmt::format(kSpreadsheetNumberPhoneSentence, number)));
}

// Reads the text once from left to right; the first marker after a digit switches later digits
// from the number to the extension, which is collected as ASCII digits.
ImportPhone split_import_phone(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (!phone_has_extension(trimmed)) return {trimmed, ""};
  // The number ends at its last digit before the marker: "555-301-4444 (cell) x4"
  // is "555-301-4444"; every digit after the marker is the extension's.
  ImportPhone phone{"", ""};
  std::size_t number_end = 0;
  bool digit_seen = false;
  bool marker_seen = false;
  for (std::size_t at = 0; at < trimmed.size();) {
    if (const auto digit = leading_decimal_digit(trimmed.substr(at))) {
      if (marker_seen)
        phone.extension.push_back(static_cast<char>('0' + digit->value));
      else
        number_end = at + digit->length;
      digit_seen = true;
      at += digit->length;
      continue;
    }
    const char character = trimmed[at];
    // A marker counts only once a digit has been seen, so a leading word or sign, as in "Tel
    // 555-301-4444 x4", does not turn the whole number into an extension.
    if (digit_seen && (is_latin_letter(character) || character == '#' || character == ',' || character == ';'))
      marker_seen = true;
    ++at;
  }
  phone.number = trimmed.substr(0, number_end);
  return phone;
}

}  // namespace tolvane::repository
