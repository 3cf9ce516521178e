/*
 * Validates starts and lengths for the appointment book and steps a start forward by whole weeks
 * on the local calendar. The functions share no state and touch no database.
 */
#include "repository/scheduling/schedule_time.h"

#include <string>
#include <utility>

#include "repository/core/time.h"
#include "util/local_time.h"

namespace tolvane::repository {

RepositoryResult<std::int64_t> parse_schedule_start(std::string_view text) {
  auto starts_at = parse_rfc3339_ms(text);
  // The instant 0, 1970-01-01T00:00:00Z, is accepted; a parse error passes through unchanged.
  if (starts_at && *starts_at < 0)
    return Unexpected(RepositoryError::invalid_date_time("a start before 1970-01-01 cannot be kept"));
  return starts_at;
}

RepositoryResult<std::optional<std::int64_t>> same_local_time_weeks_later(std::int64_t start, std::int64_t weeks) {
  // Read back from the clock, a start in an hour the clock repeats would come out as its first showing.
  if (weeks == 0) return std::optional<std::int64_t>(start);
  auto span = checked_multiply(weeks, kMillisecondsPerWeek);
  if (!span) return Unexpected(std::move(span).error());
  // The weeks are added to the clock reading, not to the instant. Across a spring change of one
  // hour, a 10:00 start stays at 10:00 a week later although 167 hours pass instead of 168.
  auto reading = local_clock_reading_ms(start);
  if (!reading) return Unexpected(RepositoryError::invalid_date_time(std::move(reading).error()));
  std::int64_t later_reading = 0;
  // A reading past the 64-bit range has no instant, so the answer is none; an overflow in the
  // weeks themselves was already an error above.
  if (__builtin_add_overflow(*reading, *span, &later_reading)) return std::nullopt;
  auto later = instant_of_local_clock_reading(later_reading);
  if (!later) return std::nullopt;
  return std::optional<std::int64_t>(*later);
}

RepositoryResult<void> check_appointment_length(std::int64_t minutes) {
  if (minutes < 1 || minutes > kLongestAppointmentMinutes)
    return Unexpected(RepositoryError::validation("Appointment duration must be between 1 and 1,440 minutes."));
  return {};
}

}  // namespace tolvane::repository
