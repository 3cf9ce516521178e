/*
 * Answers whether a groomer's slot is free and lists the appointments that hold it. The check and
 * the listing share one query fragment, applied once for each of two overlap conditions, so they
 * agree on which appointments count. The check looks at appointments first and at blocks only if
 * none was found, while the listing reads appointments alone. The SQL texts are built on first use
 * and kept for the life of the process.
 */
#include "repository/scheduling/groomer_overlap.h"

#include <string>

#include "repository/core/record_lists.h"
#include "repository/scheduling/appointment_words.h"
#include "repository/scheduling/time_overlap_sql.h"

namespace tolvane::repository {
namespace {

// The groomer's (?1) live appointments other than ?4 (or NULL) that overlap in
// the way of `overlap`. The status is left out of the index choice (unary +):
// the groomer's time index serves the slot better than the status index.
std::string live_appointments_of_groomer(std::string_view overlap) {
  // Parameters are numbered, so a statement that repeats this fragment still takes four values:
  // groomer, start, end and the appointment to leave out. The IS NULL test is needed because
  // id<>NULL is never true in SQL and would drop every row.
  return "SELECT id,starts_at FROM appointments WHERE groomer_id=?1 AND " + std::string(overlap) + " AND +status IN (" +
         live_appointment_statuses_sql() + ") AND (?4 IS NULL OR id<>?4)";
}

const std::string& appointment_taken() {
  static const std::string sql = "SELECT EXISTS(" + live_appointments_of_groomer(kOverlapWithinADay) + ") OR EXISTS(" +
                                 live_appointments_of_groomer(kOverlapLongerThanADay) + ")";
  return sql;
}

// Blocks of the groomer (?1) and of the whole shop, each through its own index range.
const std::string& time_blocked() {
  // Two holders times two overlap conditions give four EXISTS terms joined by OR.
  static const std::string sql = [] {
    std::string any;
    for (const std::string_view holder : {"staff_id=?1", "staff_id IS NULL"}) {
      for (const std::string_view overlap : {kOverlapWithinADay, kOverlapLongerThanADay}) {
        if (!any.empty()) any += " OR ";
        any +=
            "EXISTS(SELECT 1 FROM schedule_blocks WHERE " + std::string(holder) + " AND " + std::string(overlap) + ")";
      }
    }
    return "SELECT " + any;
  }();
  return sql;
}

constexpr std::string_view kConflictSentence =
    "That groomer already has an appointment or blocked time in this slot. Choose another time or explicitly allow "
    "overlap.";

}  // namespace

RepositoryResult<void> check_groomer_overlap(database::Connection& connection, std::int64_t groomer_id, TimeSpan span,
                                             std::optional<std::int64_t> leave_out, bool allow_overlap) {
  // An allowed overlap passes blocked time as well as other appointments, without running a query.
  if (allow_overlap) return {};
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    auto appointments = connection.prepare(appointment_taken());
    appointments.bind_all(groomer_id, span.starts_at, span.ends_at, leave_out);
    // The statement yields one row holding 0 or 1, so a successful step alone does not mean the
    // slot is taken; the column decides.
    bool taken = appointments.step() && appointments.column_int64(0) != 0;
    if (!taken) {
      auto blocks = connection.prepare(time_blocked());
      blocks.bind_all(groomer_id, span.starts_at, span.ends_at);
      taken = blocks.step() && blocks.column_int64(0) != 0;
    }
    if (taken) return Unexpected(RepositoryError::conflict(std::string(kConflictSentence)));
    return {};
  });
}

std::vector<std::int64_t> overlapping_appointment_ids(database::Connection& connection, std::int64_t groomer_id,
                                                      TimeSpan span, std::optional<std::int64_t> leave_out) {
  // UNION ALL keeps duplicates, so an appointment matching both overlap conditions would be listed
  // twice. The ORDER BY covers the combined rows, by start and then by id for equal starts.
  static const std::string select = live_appointments_of_groomer(kOverlapWithinADay) + " UNION ALL " +
                                    live_appointments_of_groomer(kOverlapLongerThanADay) + " ORDER BY 2,1";
  return select_row_ids(connection, select, groomer_id, span.starts_at, span.ends_at, leave_out);
}

}  // namespace tolvane::repository
