// Instants, dates and clock times of the repository.
//
// Instants are UTC Unix epoch milliseconds (64-bit signed) in the database and
// RFC 3339 text in JSON (util/rfc3339.h writes and reads it; here its failures
// become InvalidDateTime); dates and clock times are "YYYY-MM-DD" and "HH:MM".
//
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
#include "util/rfc3339.h"

namespace tolvane::repository {

// util's format_rfc3339_ms ("1970-01-01T00:00:01.5Z"); InvalidDateTime outside
// the years 0 to 9999.
[[nodiscard]] RepositoryResult<std::string> format_rfc3339_ms(std::int64_t unix_ms);
// The same for a stored instant that may be NULL: none stays none.
[[nodiscard]] RepositoryResult<std::optional<std::string>> format_optional_rfc3339_ms(
    std::optional<std::int64_t> unix_ms);
// The same two held in place (util's InstantText), for long lists.
[[nodiscard]] RepositoryResult<InstantText> format_instant_text(std::int64_t unix_ms);
[[nodiscard]] RepositoryResult<std::optional<InstantText>> format_optional_instant_text(
    std::optional<std::int64_t> unix_ms);

// util's parse_rfc3339_ms; a text it refuses is InvalidDateTime with its description.
[[nodiscard]] RepositoryResult<std::int64_t> parse_rfc3339_ms(std::string_view text);

// True for a clock time written "HH:MM", 00:00 to 23:59.
[[nodiscard]] bool is_clock_time(std::string_view text);

// "YYYY-MM-DD" of the instant's UTC date.
[[nodiscard]] RepositoryResult<std::string> utc_date_text(std::int64_t unix_ms);

// "HH:MM" of the instant's UTC time of day, seconds dropped.
[[nodiscard]] RepositoryResult<std::string> utc_time_hhmm(std::int64_t unix_ms);

// "YYYY-MM-DD" and "HH:MM" of the instant on the computer's local calendar and
// clock (util/local_time.h); InvalidDateTime beyond that calendar.
[[nodiscard]] RepositoryResult<std::string> local_date_text(std::int64_t unix_ms);
[[nodiscard]] RepositoryResult<std::string> local_time_hhmm(std::int64_t unix_ms);

// Checks that `text` is a real calendar date written exactly "YYYY-MM-DD"
// (nothing around it) and answers its year; InvalidDateTime otherwise.
[[nodiscard]] RepositoryResult<int> parse_calendar_date(std::string_view text);

}  // namespace tolvane::repository
