/*
 * Turns instants into text and back, and checks written dates and clock times. Conversions are
 * left to the util functions, whose error texts are wrapped as InvalidDateTime so that callers
 * meet one error type. The local functions first shift the instant to its local clock reading and
 * then reuse the UTC formatters, which keeps a single formatting path. The functions share no
 * state and can be called in any order.
 */
#include "repository/core/time.h"

#include <date/date.h>
#include <fmt/format.h>

#include <utility>

#include "util/local_time.h"
#include "util/rfc3339.h"

namespace tolvane::repository {

namespace {

RepositoryError invalid(std::string text) { return RepositoryError::invalid_date_time(std::move(text)); }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The sign is written apart because a width of 4 would count it: year -5 becomes -0005, not -005.
std::string year_text(int year) { return year < 0 ? fmt::format("-{:04}", -year) : fmt::format("{:04}", year); }

std::string date_text(const date::year_month_day& ymd) {
  return fmt::format("{}-{:02}-{:02}", year_text(static_cast<int>(ymd.year())), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()));
}

// The instant's UTC parts, or InvalidDateTime.
RepositoryResult<UtcInstantParts> split_instant(std::int64_t unix_ms) {
  auto parts = utc_instant_parts(unix_ms);
  if (!parts) return Unexpected(invalid(std::move(parts).error()));
  return std::move(*parts);
}

// The instant's reading on the local clock, which utc_date_text and
// utc_time_hhmm then write as they write UTC.
RepositoryResult<std::int64_t> local_reading(std::int64_t unix_ms) {
  // The result is a shifted number, not a real instant: 14:30 UTC in a zone six hours behind gives
  // the value that reads 08:30 as UTC. Use it for formatting only.
  auto reading = local_clock_reading_ms(unix_ms);
  if (!reading) return Unexpected(invalid(std::move(reading).error()));
  return *reading;
}

}  // namespace

RepositoryResult<std::string> format_rfc3339_ms(std::int64_t unix_ms) {
  // The tolvane:: qualifier matters: without it the name would resolve to this very function,
  // which would then call itself without end.
  auto text = tolvane::format_rfc3339_ms(unix_ms);
  if (!text) return Unexpected(invalid(std::move(text).error()));
  return std::move(*text);
}

RepositoryResult<std::optional<std::string>> format_optional_rfc3339_ms(std::optional<std::int64_t> unix_ms) {
  if (!unix_ms) return std::optional<std::string>();
  // Unqualified, this picks the repository version, so its error is already a RepositoryError and
  // passes on unchanged.
  auto text = format_rfc3339_ms(*unix_ms);
  if (!text) return Unexpected(std::move(text).error());
  return std::optional<std::string>(std::move(*text));
}

RepositoryResult<InstantText> format_instant_text(std::int64_t unix_ms) {
  auto text = tolvane::format_instant_text(unix_ms);
  if (!text) return Unexpected(invalid(std::move(text).error()));
  return *text;
}

RepositoryResult<std::optional<InstantText>> format_optional_instant_text(std::optional<std::int64_t> unix_ms) {
  if (!unix_ms) return std::optional<InstantText>();
  auto text = format_instant_text(*unix_ms);
  if (!text) return Unexpected(std::move(text).error());
  return std::optional<InstantText>(*text);
}

RepositoryResult<std::int64_t> parse_rfc3339_ms(std::string_view text) {
  auto unix_ms = tolvane::parse_rfc3339_ms(text);
  if (!unix_ms) return Unexpected(invalid(std::move(unix_ms).error()));
  return *unix_ms;
}

bool is_clock_time(std::string_view text) {
  // The length is tested first, so the indexing after it stays within the text.
  if (text.size() != 5 || text[2] != ':' || !is_ascii_digit(text[0]) || !is_ascii_digit(text[1]) ||
      !is_ascii_digit(text[3]) || !is_ascii_digit(text[4]))
    return false;
  // 23:59 passes, 24:00 fails on the hour and 12:60 on the tens digit of the minutes. The last
  // digit may be anything from 0 to 9.
  return (text[0] - '0') * 10 + (text[1] - '0') <= 23 && text[3] <= '5';
}

RepositoryResult<std::string> utc_date_text(std::int64_t unix_ms) {
  auto parts = split_instant(unix_ms);
  if (!parts) return Unexpected(parts.error());
  return date_text(parts->date);
}

RepositoryResult<std::string> utc_time_hhmm(std::int64_t unix_ms) {
  auto parts = split_instant(unix_ms);
  if (!parts) return Unexpected(parts.error());
  // For second 52245 of the day, 52245 / 3600 is 14, and 52245 / 60 is 870, whose remainder by 60
  // is 30: 14:30.
  return fmt::format("{:02}:{:02}", parts->second_of_day / 3600, parts->second_of_day / 60 % 60);
}

RepositoryResult<std::string> local_date_text(std::int64_t unix_ms) {
  auto reading = local_reading(unix_ms);
  if (!reading) return Unexpected(std::move(reading).error());
  return utc_date_text(*reading);
}

RepositoryResult<std::string> local_time_hhmm(std::int64_t unix_ms) {
  auto reading = local_reading(unix_ms);
  if (!reading) return Unexpected(std::move(reading).error());
  return utc_time_hhmm(*reading);
}

RepositoryResult<int> parse_calendar_date(std::string_view text) {
  const auto invalid_date = [&] { return Unexpected(invalid(std::string(text))); };
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return invalid_date();
  // Digits must be proved before number() runs, since it subtracts '0' from each character
  // unchecked.
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!is_ascii_digit(text[i])) return invalid_date();
  const auto number = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4);
  const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(number(5, 2))},
                                 date::day{static_cast<unsigned>(number(8, 2))}};
  // The date types hold impossible values without complaint, so month 13, day 0 or 2023-02-29 is
  // caught only here. Year 0000 is accepted, so an answer of 0 is a success.
  if (!ymd.ok()) return invalid_date();
  return year;
}

}  // namespace tolvane::repository
