// Instants as RFC 3339 text, both ways, and their UTC calendar parts.
//
// An instant is UTC Unix epoch milliseconds (64-bit signed). A failure is a
// description for the log, such as "hour is out of range".
//
//   auto text = format_rfc3339_ms(1709649000500);        // "2024-03-05T14:30:00.5Z"
//   auto unix_ms = parse_rfc3339_ms("2024-03-05T08:30:00-06:00");
//   if (!unix_ms) log(unix_ms.error());
#pragma once

#include <date/date.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace tolvane {

// An instant's UTC calendar date and time of day.
struct UtcInstantParts {
  date::year_month_day date;
  std::int64_t second_of_day = 0;
  std::int64_t millisecond = 0;
};

// The parts of an instant in the years -9999 to 9999.
[[nodiscard]] Expected<UtcInstantParts, std::string> utc_instant_parts(std::int64_t unix_ms);

// "1970-01-01T00:00:01.5Z": UTC, the millisecond fraction only when it is not
// zero and without trailing zeros. Refused outside the years 0 to 9999.
[[nodiscard]] Expected<std::string, std::string> format_rfc3339_ms(std::int64_t unix_ms);

// The same text held in place rather than in a string of its own, so that a
// long list writes its records' instants without allocating for each.
class InstantText {
 public:
  operator std::string_view() const noexcept { return {characters_.data(), length_}; }

 private:
  friend Expected<InstantText, std::string> format_instant_text(std::int64_t unix_ms);
  std::array<char, 24> characters_{};  // "0000-00-00T00:00:00.000Z" at the longest
  std::size_t length_ = 0;
};

// format_rfc3339_ms's text as an InstantText.
[[nodiscard]] Expected<InstantText, std::string> format_instant_text(std::int64_t unix_ms);

// The text of an instant that may be absent, when only the text matters:
// none when there is no instant or it cannot be written.
[[nodiscard]] std::optional<std::string> format_rfc3339_ms_or_none(std::optional<std::int64_t> unix_ms);

// Reads "YYYY-MM-DD?HH:MM:SS[.fraction](Z|z|+HH:MM|-HH:MM)", surrounding white
// space allowed, any one character as the date-time separator. Fractions finer
// than a millisecond are dropped toward zero; a leap second reads as the last
// millisecond before it.
[[nodiscard]] Expected<std::int64_t, std::string> parse_rfc3339_ms(std::string_view text);

}  // namespace tolvane
