// Instants, dates and clock times of the repository.
//
// Instants are UTC Unix epoch milliseconds (64-bit signed) in the database and
// RFC 3339 text in JSON; dates and clock times are "YYYY-MM-DD" and "HH:MM".
//
//   const std::int64_t now = now_unix_ms();
//   auto starts_at = parse_rfc3339_ms(input.starts_at);  // "2024-03-05T08:30:00-06:00"
//   if (!starts_at) return Unexpected(starts_at.error());  // InvalidDateTime
//   record["createdAt"] = *format_rfc3339_ms(created_at);  // "2024-03-05T14:30:00.5Z"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "repository/core/repository_error.h"
#include "util/expected.h"

namespace tolvane::repository {

// The current UTC time in milliseconds since 1970-01-01T00:00:00Z, rounded
// toward zero. The one clock of the repository's timestamps.
[[nodiscard]] std::int64_t now_unix_ms();

// Fixes what now_unix_ms returns, for tests; std::nullopt restores the system clock.
void set_now_unix_ms_for_testing(std::optional<std::int64_t> unix_ms);

// "1970-01-01T00:00:01.5Z": UTC, the millisecond fraction only when it is not
// zero and without trailing zeros. InvalidDateTime outside the years 0 to 9999.
[[nodiscard]] RepositoryResult<std::string> format_rfc3339_ms(std::int64_t unix_ms);
// The same for a stored instant that may be NULL: none stays none.
[[nodiscard]] RepositoryResult<std::optional<std::string>> format_optional_rfc3339_ms(
    std::optional<std::int64_t> unix_ms);

// Reads "YYYY-MM-DD?HH:MM:SS[.fraction](Z|z|+HH:MM|-HH:MM)", surrounding white
// space allowed, any one character as the date-time separator. Fractions finer
// than a millisecond are dropped toward zero. Failures are InvalidDateTime.
[[nodiscard]] RepositoryResult<std::int64_t> parse_rfc3339_ms(std::string_view text);

// True for a clock time written "HH:MM", 00:00 to 23:59.
[[nodiscard]] bool is_clock_time(std::string_view text);

// "YYYY-MM-DD" of the instant's UTC date.
[[nodiscard]] RepositoryResult<std::string> utc_date_text(std::int64_t unix_ms);

// "HH:MM" of the instant's UTC time of day, seconds dropped.
[[nodiscard]] RepositoryResult<std::string> utc_time_hhmm(std::int64_t unix_ms);

// Checks that `text` is a real calendar date written exactly "YYYY-MM-DD"
// (nothing around it) and answers its year; InvalidDateTime otherwise.
[[nodiscard]] RepositoryResult<int> parse_calendar_date(std::string_view text);

}  // namespace tolvane::repository
