/*
 * Turns epoch milliseconds into RFC 3339 text and reads such text back into milliseconds. Writing
 * splits the instant into a UTC date, second of day and millisecond, then fills a fixed pattern in
 * place; the functions that return a string build on that one formatter. Reading trims the text,
 * takes its fields from left to right through a reader that uses up what it has read, and checks
 * the date and time ranges once the whole text has the right shape. The reader reports a failure
 * by throwing, which parse_rfc3339_ms turns into its returned error.
 */
#include "util/rfc3339.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "util/white_space.h"

namespace tolvane {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kNanosPerMilli = 1'000'000;
// The years -9999 to 9999, as seconds since the epoch.
constexpr std::int64_t kFirstSecond = -377'705'116'800;
constexpr std::int64_t kLastSecond = 253'402'300'799;

// Division rounding down, where C++ rounds toward zero, so that remainders taken from it are never
// negative. For the instant -1 ms, -1 / 1000 is 0 with a remainder, so the result is second -1,
// leaving millisecond 999: 23:59:59.999 on the last day of 1969. The divisor must be positive.
std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A failure of the RFC 3339 reader, with its description for the log.
struct ParseFailure {
  std::string description;
};

// Reads the fields of an RFC 3339 date-time from left to right.
class Rfc3339Reader {
 public:
  explicit Rfc3339Reader(std::string_view text) : rest_(text) {}

  // Takes exactly `count` digits off the front. The length is checked first because the loop
  // indexes without a check of its own; a longer number leaves its extra digits to fail at the
  // next literal.
  int digits(std::size_t count, std::string_view component) {
    if (rest_.size() < count) fail("premature end of input while reading the {}", component);
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!is_ascii_digit(rest_[i])) fail("invalid {}: expected {} digits", component, count);
      value = value * 10 + (rest_[i] - '0');
    }
    rest_.remove_prefix(count);
    return value;
  }

  void literal(char expected, std::string_view before) {
    if (rest_.empty()) fail("premature end of input: expected '{}' before the {}", expected, before);
    if (rest_.front() != expected) fail("invalid literal: expected '{}' before the {}", expected, before);
    rest_.remove_prefix(1);
  }

  // The date-time separator: any one (UTF-8) character.
  void any_character() {
    if (rest_.empty()) fail("premature end of input: expected the separator before the hour");
    // The first byte is taken whatever it is, then the UTF-8 continuation bytes (10xxxxxx) after
    // it, so a separator of several bytes is not left half read in front of the hour.
    std::size_t length = 1;
    while (length < rest_.size() && (static_cast<unsigned char>(rest_[length]) & 0xC0) == 0x80) ++length;
    rest_.remove_prefix(length);
  }

  // Nanoseconds of an optional ".digits" fraction; digits after the ninth are ignored.
  std::int64_t fraction_nanos() {
    if (rest_.empty() || rest_.front() != '.') return 0;
    rest_.remove_prefix(1);
    if (rest_.empty() || !is_ascii_digit(rest_.front())) fail("invalid fraction: expected at least one digit");
    std::int64_t nanos = 0;
    int read = 0;
    for (; !rest_.empty() && is_ascii_digit(rest_.front()); rest_.remove_prefix(1), ++read) {
      // Later digits are still consumed, but adding them would break the nanosecond scale and, in
      // a long fraction, overflow.
      if (read < 9) nanos = nanos * 10 + (rest_.front() - '0');
    }
    // Scales a short fraction up to nanoseconds: ".5" has read one digit, so 5 is multiplied by
    // ten eight times and gives 500,000,000.
    for (; read < 9; ++read) nanos *= 10;
    return nanos;
  }

  // The offset east of UTC in minutes: "Z", "z", "+HH:MM" or "-HH:MM".
  int offset_minutes() {
    if (rest_.empty()) fail("premature end of input: expected the offset");
    const char sign = rest_.front();
    rest_.remove_prefix(1);
    if (sign == 'Z' || sign == 'z') return 0;
    if (sign != '+' && sign != '-') fail("invalid literal: expected 'Z' or a signed offset");
    const int hours = digits(2, "offset hour");
    literal(':', "offset minute");
    const int minutes = digits(2, "offset minute");
    if (hours > 23) fail("offset hour is out of range");
    if (minutes > 59) fail("offset minute is out of range");
    return (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
  }

  void end() {
    if (!rest_.empty()) fail("unexpected trailing characters");
  }

  template <typename... Args>
  [[noreturn]] static void fail(fmt::format_string<Args...> format, Args&&... args) {
    // Throwing lets a failure at any depth of the reader leave without each step testing for it;
    // the callers' code after a fail() relies on it not returning.
    throw ParseFailure{fmt::format(format, std::forward<Args>(args)...)};
  }

 private:
  std::string_view rest_;
};

// Seconds since the epoch of the text; the reader's fail() ends the parse.
struct ParsedInstant {
  std::int64_t seconds;
  // From 0 to 999,999,999 and counted forward from `seconds`, also before the epoch: half a second
  // before it is seconds -1 and nanos 500,000,000.
  std::int64_t nanos;
};

ParsedInstant read_rfc3339(std::string_view text) {
  Rfc3339Reader reader(text);
  const int year = reader.digits(4, "year");
  reader.literal('-', "month");
  const int month = reader.digits(2, "month");
  reader.literal('-', "day");
  const int day = reader.digits(2, "day");
  reader.any_character();
  const int hour = reader.digits(2, "hour");
  reader.literal(':', "minute");
  const int minute = reader.digits(2, "minute");
  reader.literal(':', "second");
  const int second = reader.digits(2, "second");
  std::int64_t nanos = reader.fraction_nanos();
  const int offset = reader.offset_minutes();
  reader.end();

  const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                                 date::day{static_cast<unsigned>(day)}};
  // The month is checked before ymd.ok(), which would also refuse a bad month but under the day's
  // description. Both must pass before the conversion to sys_days, which needs a valid date.
  if (month < 1 || month > 12) Rfc3339Reader::fail("month is out of range");
  if (!ymd.ok()) Rfc3339Reader::fail("day is out of range for its month");
  if (hour > 23) Rfc3339Reader::fail("hour is out of range");
  if (minute > 59) Rfc3339Reader::fail("minute is out of range");
  if (second > 60) Rfc3339Reader::fail("second is out of range");

  const bool leap_second = second == 60;
  const std::int64_t days = date::sys_days{ymd}.time_since_epoch().count();
  // The offset is east of UTC, so it is subtracted: 08:30 at -06:00 has offset -360, and taking
  // away -21,600 seconds gives 14:30 UTC. A second of 60 counts as 59 here, to stay within its own
  // minute.
  const std::int64_t seconds =
      days * kSecondsPerDay + hour * 3600 + minute * 60 + (leap_second ? 59 : second) - offset * 60;
  if (leap_second) {
    // Only the last second of a month in UTC can be a leap second.
    const std::int64_t utc_day = floor_div(seconds, kSecondsPerDay);
    // The test is made in UTC, after the offset is applied: 05:29:60+05:30 on 1 January becomes
    // 23:59:59 on 31 December, the day's last second, and the next day is the first of a month, so
    // it is accepted.
    const date::year_month_day next_day{date::sys_days{date::days{utc_day + 1}}};
    if (seconds - utc_day * kSecondsPerDay != kSecondsPerDay - 1 || next_day.day() != date::day{1}) {
      Rfc3339Reader::fail("second is out of range");
    }
    // Replaces the fraction that was read, so 23:59:60.2 and 23:59:60.9 give the same instant.
    nanos = 999'999'999;
  }
  return {seconds, nanos};
}

}  // namespace

Expected<UtcInstantParts, std::string> utc_instant_parts(std::int64_t unix_ms) {
  const std::int64_t seconds = floor_div(unix_ms, 1000);
  if (seconds < kFirstSecond || seconds > kLastSecond) {
    return Unexpected(
        fmt::format("timestamp is outside the supported range ({} to {} seconds)", kFirstSecond, kLastSecond));
  }
  const std::int64_t days = floor_div(seconds, kSecondsPerDay);
  // Both remainders are non-negative because the quotients were rounded down: 0 to 86,399 for the
  // second of the day and 0 to 999 for the millisecond.
  return UtcInstantParts{date::year_month_day{date::sys_days{date::days{days}}}, seconds - days * kSecondsPerDay,
                         unix_ms - seconds * 1000};
}

Expected<InstantText, std::string> format_instant_text(std::int64_t unix_ms) {
  auto parts = utc_instant_parts(unix_ms);
  if (!parts) return Unexpected(parts.error());
  const int year = static_cast<int>(parts->date.year());
  // Narrower than the range of utc_instant_parts, which reaches back to year -9999. Text with year
  // 0000 and an eastern offset can read as an instant in year -1, which is then refused here.
  if (year < 0 || year > 9999) {
    return Unexpected(fmt::format("year {} cannot be written with four digits", year));
  }
  // Written digit by digit: a list of thousands of records writes several
  // instants for each one.
  InstantText written;
  auto& text = written.characters_;
  const std::string_view pattern = "0000-00-00T00:00:00.000Z";
  std::copy(pattern.begin(), pattern.end(), text.begin());
  // Writes `number` backwards, its last digit just before `end`, and stops when no digits are
  // left; the pattern's zeros are the padding. put(7, 3) changes only text[6] and leaves "03". The
  // number must not be negative or wider than its field.
  const auto put = [&text](std::size_t end, std::int64_t number) {
    for (std::size_t at = end; number != 0; number /= 10) text[--at] = static_cast<char>('0' + number % 10);
  };
  const std::int64_t s = parts->second_of_day;
  put(4, year);
  put(7, static_cast<unsigned>(parts->date.month()));
  put(10, static_cast<unsigned>(parts->date.day()));
  put(13, s / 3600);
  put(16, s / 60 % 60);
  put(19, s % 60);
  std::size_t length = 19;
  // With 500 ms the length starts at 23 and drops to 21, leaving ".5" before the 'Z'. The loop
  // needs a non-zero millisecond to stop on; for zero the length stays 19 and the 'Z' overwrites
  // the pattern's point.
  if (parts->millisecond != 0) {  // the fraction without its trailing zeros
    put(23, parts->millisecond);
    length = 23;
    while (text[length - 1] == '0') --length;
  }
  text[length] = 'Z';
  written.length_ = length + 1;
  return written;
}

Expected<std::string, std::string> format_rfc3339_ms(std::int64_t unix_ms) {
  auto text = format_instant_text(unix_ms);
  if (!text) return Unexpected(std::move(text).error());
  return std::string(std::string_view(*text));
}

std::optional<std::string> format_rfc3339_ms_or_none(std::optional<std::int64_t> unix_ms) {
  if (!unix_ms) return std::nullopt;
  auto text = format_rfc3339_ms(*unix_ms);
  if (!text) return std::nullopt;
  return std::move(*text);
}

Expected<std::int64_t, std::string> parse_rfc3339_ms(std::string_view text) {
  try {
    const ParsedInstant instant = read_rfc3339(trim_white_space(text));
    // Milliseconds of the instant's nanoseconds, rounded toward zero: before
    // the epoch a partial millisecond moves the result up, not down.
    const std::int64_t partial = (instant.seconds < 0 && instant.nanos % kNanosPerMilli != 0) ? 1 : 0;
    // For 23:59:59.9995 on the last day of 1969, seconds is -1 and nanos 999,500,000, so the sum
    // is -1000 + 999 + 1 = 0: half a millisecond before the epoch rounds to the epoch itself.
    return instant.seconds * 1000 + instant.nanos / kNanosPerMilli + partial;
  } catch (const ParseFailure& failure) {
    return Unexpected(failure.description);
  }
}

}  // namespace tolvane
