// The record of a recurring series: the same visit booked every few weeks.
// Its occurrences are ordinary appointments that carry the series' public id
// as their recurrenceSeriesId.
//
//   auto rule = load_recurrence_rule(connection, series_row_id);
//   if (!rule) return Unexpected(rule.error());
//   if (!*rule) return Unexpected(RepositoryError::not_found("recurrence"));
//   Json answer = Json(**rule);                            // keys sorted by their bytes
//   Json after_image = recurrence_rule_record_json(**rule);  // field order, for the audit row
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

struct RecurrenceRule {
  std::string id;  // public id
  std::string client_id;
  std::string pet_id;
  std::optional<std::string> groomer_id;  // the preferred groomer
  std::uint32_t interval_weeks = 0;
  std::uint32_t occurrence_count = 0;  // 0 when the series has no limit
  std::string starts_on;               // "YYYY-MM-DD" of the first occurrence, in the series' zone
  std::optional<std::string> ends_on;  // "YYYY-MM-DD" of the last one, when known
  bool active = false;                 // only an 'active' series; paused, completed, cancelled are not
};

// {"id","clientId","petId","groomerId"?,"intervalWeeks","occurrenceCount","startsOn","endsOn"?,"active"}
// in this order: the audit after-image.
[[nodiscard]] Json recurrence_rule_record_json(const RecurrenceRule& rule);
// The answer form: the same members with their keys sorted by their bytes.
void to_json(Json& json, const RecurrenceRule& rule);

// The series with row id `row_id`, or none, on the caller's connection (inside
// its transaction when there is one). Sqlite for a failing statement,
// NumberOutOfRange for a stored interval or limit beyond 32 bits.
[[nodiscard]] RepositoryResult<std::optional<RecurrenceRule>> load_recurrence_rule(database::Connection& connection,
                                                                                   std::int64_t row_id);

}  // namespace tolvane::repository
