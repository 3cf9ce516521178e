/*
 * Checks a series' interval and length against fixed ranges, and closes a change to a series: the
 * rule is read back, audited and answered as JSON. The closing step uses the caller's connection
 * and starts no transaction, so it has to run after the change is written and inside the same
 * transaction, or the audit row could outlive the change it describes.
 */
#include "repository/scheduling/recurring_series.h"

#include <utility>

#include "repository/core/audit.h"
#include "repository/scheduling/recurrence_record.h"

namespace tolvane::repository {

RepositoryResult<void> check_series_interval(std::uint32_t weeks) {
  // Both ends are allowed: 1 and 52 pass, 0 and 53 are refused.
  if (weeks < 1 || weeks > 52)
    return Unexpected(RepositoryError::validation("Recurring interval must be between 1 and 52 weeks."));
  return {};
}

RepositoryResult<void> check_series_length(std::uint32_t occurrences) {
  if (occurrences < 1 || occurrences > 520)
    return Unexpected(RepositoryError::validation("Choose between 1 and 520 future appointments."));
  return {};
}

RepositoryResult<Json> finish_series_change(database::Connection& connection, std::int64_t row_id,
                                            std::string_view action, std::string_view summary) {
  auto rule = load_recurrence_rule(connection, row_id);
  if (!rule) return Unexpected(std::move(rule).error());
  if (!*rule) return Unexpected(RepositoryError::not_found("recurrence"));
  // The after-image is the rule just read, not the caller's input, so the audit shows what the
  // database holds. If the audit insert fails, its error is returned in place of the rule.
  if (auto audited = insert_audit_log_entry(connection, {action, "recurring_appointment", row_id, (*rule)->id, summary},
                                            recurrence_rule_record_json(**rule));
      !audited)
    return Unexpected(std::move(audited).error());
  return Json(**rule);
}

}  // namespace tolvane::repository
