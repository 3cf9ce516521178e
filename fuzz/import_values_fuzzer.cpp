// The cells of an imported CSV file as another program wrote them: dates (in
// every form the import reads, with what may follow them), clock times,
// durations, prices, flags, weights (with their units), phones (and their
// extensions) and pet words, each parser given the whole text (and
// the clock time the text after its first line feed). The clock is fixed, so
// two-digit years are placed the same way in every run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "repository/core/time.h"
#include "repository/imports/import_pet_words.h"
#include "repository/imports/import_values.h"
#include "util/clock.h"
#include "util/decimal_digits.h"

namespace tolvane::fuzz {
namespace {

using repository::RepositoryErrorKind;

// Days are counted from 1970-01-01 as day 0, so dates before it are negative. The first and last
// day are both allowed.
constexpr std::int64_t kFirstDay = -719'528;  // 0000-01-01
constexpr std::int64_t kLastDay = 2'932'896;  // 9999-12-31
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

bool is_validation(const repository::RepositoryError& error) { return error.kind() == RepositoryErrorKind::Validation; }

// Proves the date first, then uses its day number as the yardstick for the written form, the
// birthday and the clock time. A refused date ends the check early, so the time text is tried only
// beside a date that parses.
void check_date_and_time(std::string_view date_text, std::string_view time_text) {
  auto day = repository::parse_import_date(date_text);
  if (!day) {
    require(is_validation(day.error()), "a date that does not parse is a Validation sentence");
    return;
  }
  require(*day >= kFirstDay && *day <= kLastDay, "a date lies within the years 0 to 9999");
  // utc_date_text takes milliseconds, so the day number is scaled to that day's midnight. Even the
  // last day gives about 2.5e14, well inside 64 bits.
  const auto written = repository::utc_date_text(*day * kMillisecondsPerDay);
  require(written.has_value(), "a date has its YYYY-MM-DD");
  const auto again = repository::parse_import_date(*written);
  require(again && *again == *day, "a date's YYYY-MM-DD reads back as that date");
  // Comparing the two has_value() answers with != is an exclusive or: both set fails, and so does
  // neither. The birthday reader must also succeed on each text the date reader accepted.
  const auto birthday = repository::parse_import_birthday(date_text);
  require(birthday && birthday->birth_date.has_value() != birthday->warning.has_value(),
          "a birthday is kept or warned of, never both");
  require(!birthday->birth_date || *birthday->birth_date == *written, "a birthday kept is the date's YYYY-MM-DD");
  auto instant = repository::parse_import_time(date_text, time_text);
  if (!instant) {
    require(is_validation(instant.error()), "a time that does not parse is a Validation sentence");
    return;
  }
  // What is left after taking off the date's midnight is the clock time: 09:30 leaves 34,200,000,
  // which is 570 whole minutes. A negative rest would mean the instant slipped into the day
  // before.
  const std::int64_t into_day = *instant - *day * kMillisecondsPerDay;
  require(into_day >= 0 && into_day < kMillisecondsPerDay && into_day % 60'000 == 0,
          "a time is a whole minute of its own date");
}

void check_duration(std::string_view text) {
  auto minutes = repository::parse_import_duration(text);
  if (!minutes) {
    require(is_validation(minutes.error()), "a duration that does not parse is a Validation sentence");
    return;
  }
  // The result wraps an optional, so a success that holds nothing breaks the promise too. The
  // upper bound is one day, 24 × 60 minutes.
  require(minutes->has_value() && **minutes >= 1 && **minutes <= 1440, "a duration lies between 1 and 1,440");
}

void check_price(std::string_view text) {
  auto price = repository::parse_import_price(text);
  if (!price) {
    require(is_validation(price.error()) || price.error().kind() == RepositoryErrorKind::NumberOutOfRange,
            "a price that does not parse is Validation or NumberOutOfRange");
    return;
  }
  require(price->has_value(), "a present text gives a present price");
  // Prices are whole hundredths, so 10,000,000,000 stands for 100,000,000.00.
  require(**price >= -10'000'000'000 && **price <= 10'000'000'000, "a price lies within 100,000,000.00 either way");
  // This holds in one direction: a negative price needs a minus sign somewhere in the text, but a
  // text with one may still give zero or more.
  require(**price >= 0 || text.find('-') != std::string_view::npos, "only a minus sign makes a price negative");
  // Compares the first comma with the first point of an accepted text. "1,234.50" has them at 1
  // and 5 and passes; "1.234,50" has them at 5 and 1, so the parser must have refused it.
  if (const auto comma = text.find(','); comma != std::string_view::npos) {
    const auto point = text.find('.');
    require(point == std::string_view::npos || comma < point, "a comma after the decimal point is refused");
  }
}

void check_weight(std::string_view text) {
  auto grams = repository::parse_import_weight_grams(text);
  if (!grams) {
    require(is_validation(grams.error()), "a weight that does not parse is a Validation sentence");
    return;
  }
  require(*grams >= 0 && *grams <= 500'000, "a weight lies between 0 and 500,000 g");
  // The range above cannot show this for "-0", which would give an acceptable 0, so the text
  // itself is searched.
  require(text.find('-') == std::string_view::npos, "a weight with a minus sign is refused");
}

// Whether `text` ends with a decimal digit of any script.
bool ends_at_a_digit(std::string_view text) {
  // A UTF-8 character takes 1 to 4 bytes, so each ending of that length is tried. The digit must
  // fill the whole ending: for "5x" the two-byte ending starts with a digit of length 1, which is
  // not 2, so the answer is false. The size bound keeps the subtraction from wrapping on short
  // texts.
  for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
    const auto digit = leading_decimal_digit(text.substr(text.size() - length));
    if (digit && digit->length == length) return true;
  }
  return false;
}

void check_phone(std::string_view text) {
  auto checked = repository::check_import_phone(text);
  require(checked || is_validation(checked.error()),
          "a phone a spreadsheet turned into a number is a Validation sentence");
  // An exponent letter is needed for a refusal but does not force one, so an accepted text may
  // hold an "e".
  require(checked || text.find_first_of("eE") != std::string_view::npos, "only a text with an exponent is refused");
  const repository::ImportPhone phone = repository::split_import_phone(text);
  require(text.find(phone.number) != std::string_view::npos, "a phone's number is a piece of its cell");
  // An empty extension passes here. The extension must be ASCII digits, while the number before it
  // may end in a digit of another script.
  require(std::all_of(phone.extension.begin(), phone.extension.end(), [](char c) { return c >= '0' && c <= '9'; }),
          "an extension is digits");
  require(phone.extension.empty() || ends_at_a_digit(phone.number),
          "a number split from its extension ends at a digit of some script");
}

void check_pet_words(std::string_view text) {
  if (const auto sex = repository::read_import_pet_sex(text)) {
    require(sex->sex == "male" || sex->sex == "female" || sex->sex == "unknown", "a sex the pets table holds");
    // Read as an implication: a status other than "spayed" passes with whichever sex was read. The
    // next check does the same for "neutered".
    require(sex->reproductive_status != "spayed" || sex->sex == "female", "only a female is spayed");
    require(sex->reproductive_status != "neutered" || sex->sex == "male", "only a male is neutered");
  }
  // Species has no empty answer to skip, so even an empty text must give one of the three words.
  const auto species = repository::read_import_species(text);
  require(species.species == "dog" || species.species == "cat" || species.species == "other",
          "a species the pet form offers");
}

}  // namespace
}  // namespace tolvane::fuzz

// libFuzzer calls this once before the first input, so the clock is already fixed when the first
// date is parsed.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  tolvane::set_now_unix_ms_for_testing(1'781'524'800'000);  // 2026-06-15T12:00:00Z
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = text.find('\n');
  const std::string_view first_line = text.substr(0, line_end);
  // Without a line feed, line_end + 1 would wrap to 0 and hand the whole text over as the time as
  // well, so the rest is set empty instead.
  const std::string_view rest = line_end == std::string_view::npos ? std::string_view() : text.substr(line_end + 1);
  tolvane::fuzz::check_date_and_time(first_line, rest);
  tolvane::fuzz::check_duration(text);
  tolvane::fuzz::check_price(text);
  tolvane::fuzz::check_weight(text);
  (void)tolvane::repository::parse_import_flag(text);
  tolvane::fuzz::check_phone(text);
  tolvane::fuzz::check_pet_words(text);
  return 0;
}
