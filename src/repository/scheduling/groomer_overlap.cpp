#include "repository/scheduling/groomer_overlap.h"

#include <string>

#include "repository/core/record_lists.h"
#include "repository/scheduling/appointment_words.h"

namespace tolvane::repository {
namespace {

// ?1 groomer, ?2 start, ?3 end, ?4 the appointment left out or NULL.
const std::string& overlapping_live_appointments_condition() {
  static const std::string condition = "groomer_id=?1 AND starts_at<?3 AND ends_at>?2 AND status IN (" +
                                       live_appointment_statuses_sql() + ") AND (?4 IS NULL OR id<>?4)";
  return condition;
}

constexpr std::string_view kBlockOverlaps =
    "SELECT EXISTS(SELECT 1 FROM schedule_blocks WHERE (staff_id=?1 OR staff_id IS NULL) AND starts_at<?3 AND "
    "ends_at>?2)";

constexpr std::string_view kConflictSentence =
    "That groomer already has an appointment or blocked time in this slot. Choose another time or explicitly allow "
    "overlap.";

}  // namespace

RepositoryResult<void> check_groomer_overlap(database::Connection& connection, std::int64_t groomer_id, TimeSpan span,
                                             std::optional<std::int64_t> leave_out, bool allow_overlap) {
  if (allow_overlap) return {};
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    static const std::string appointment_overlaps =
        "SELECT EXISTS(SELECT 1 FROM appointments WHERE " + overlapping_live_appointments_condition() + ")";
    auto appointments = connection.prepare(appointment_overlaps);
    appointments.bind_all(groomer_id, span.starts_at, span.ends_at, leave_out);
    const bool appointment_taken = appointments.step() && appointments.column_int64(0) != 0;
    bool blocked = false;
    if (!appointment_taken) {
      auto blocks = connection.prepare(kBlockOverlaps);
      blocks.bind_all(groomer_id, span.starts_at, span.ends_at);
      blocked = blocks.step() && blocks.column_int64(0) != 0;
    }
    if (appointment_taken || blocked) return Unexpected(RepositoryError::conflict(std::string(kConflictSentence)));
    return {};
  });
}

std::vector<std::int64_t> overlapping_appointment_ids(database::Connection& connection, std::int64_t groomer_id,
                                                      TimeSpan span, std::optional<std::int64_t> leave_out) {
  static const std::string select =
      "SELECT id FROM appointments WHERE " + overlapping_live_appointments_condition() + " ORDER BY starts_at";
  return select_row_ids(connection, select, groomer_id, span.starts_at, span.ends_at, leave_out);
}

}  // namespace tolvane::repository
