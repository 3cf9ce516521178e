// Time in the appointment book: lengths in minutes and weeks, and the starts
// the book can keep.
//
//   auto starts_at = parse_schedule_start(input.starts_at);  // InvalidDateTime, also before 1970
//   const std::int64_t ends_at = *starts_at + minutes * kMillisecondsPerMinute;
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "repository/core/repository_error.h"

namespace tolvane::repository {

inline constexpr std::int64_t kMillisecondsPerMinute = 60'000;
inline constexpr std::int64_t kMillisecondsPerWeek = 7 * 24 * 60 * kMillisecondsPerMinute;
// An appointment, and each of its lines, lasts from 1 minute to a day.
inline constexpr std::int64_t kLongestAppointmentMinutes = 1440;

// The instant of an RFC 3339 start of an appointment or block. The book keeps
// no start before 1970-01-01T00:00:00Z (its tables refuse them), so such a
// start is InvalidDateTime like a text that does not parse.
[[nodiscard]] RepositoryResult<std::int64_t> parse_schedule_start(std::string_view text);

// The start `weeks` weeks after `start` on the computer's local calendar, at
// the clock time `start` shows there, across any change to or from
// daylight-saving time: a clock time the change skips that day comes as far
// after it (02:30 becomes 03:30), one it shows twice is the first. Zero
// weeks later is `start` itself, whichever showing of its clock time it is.
// NumberOutOfRange when the weeks overflow; none when no instant lies there.
[[nodiscard]] RepositoryResult<std::optional<std::int64_t>> same_local_time_weeks_later(std::int64_t start,
                                                                                        std::int64_t weeks);

// Validation "Appointment duration must be between 1 and 1,440 minutes." for
// a length outside 1 to kLongestAppointmentMinutes.
[[nodiscard]] RepositoryResult<void> check_appointment_length(std::int64_t minutes);

}  // namespace tolvane::repository
