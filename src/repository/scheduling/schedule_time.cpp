#include "repository/scheduling/schedule_time.h"

#include <string>

#include "repository/core/time.h"

namespace tolvane::repository {

RepositoryResult<std::int64_t> parse_schedule_start(std::string_view text) {
  auto starts_at = parse_rfc3339_ms(text);
  if (starts_at && *starts_at < 0)
    return Unexpected(RepositoryError::invalid_date_time("a start before 1970-01-01 cannot be kept"));
  return starts_at;
}

RepositoryResult<void> check_appointment_length(std::int64_t minutes) {
  if (minutes < 1 || minutes > kLongestAppointmentMinutes)
    return Unexpected(RepositoryError::validation("Appointment duration must be between 1 and 1,440 minutes."));
  return {};
}

}  // namespace tolvane::repository
