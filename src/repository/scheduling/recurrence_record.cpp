/*
 * Reads one recurring series from the database into a RecurrenceRule and turns such a rule into
 * JSON. The loader resolves the stored row ids to public ids within a single query and narrows the
 * counts to 32 bits. Both JSON forms share one builder, so a member added there appears in the
 * audit image and in the answer, where only the key order differs.
 */
#include "repository/scheduling/recurrence_record.h"

#include <utility>

#include "repository/core/answer_json.h"

namespace tolvane::repository {
namespace {

// The client and pet must exist for a row to come back, while the left join keeps a series that
// has no groomer. The loader reads these columns by position.
constexpr std::string_view kSelectSeriesRule =
    "SELECT r.public_id,c.public_id,p.public_id,g.public_id,r.interval_count,r.occurrence_limit,"
    "r.first_local_date,r.ends_on_local_date,r.series_status "
    "FROM recurring_appointments r JOIN clients c ON c.id=r.client_id JOIN pets p ON p.id=r.pet_id "
    "LEFT JOIN staff g ON g.id=r.preferred_groomer_id WHERE r.id=?1";

}  // namespace

Json recurrence_rule_record_json(const RecurrenceRule& rule) {
  Json json = Json::object();
  json["id"] = rule.id;
  json["clientId"] = rule.client_id;
  json["petId"] = rule.pet_id;
  // An absent groomer or end date leaves its key out; no null is written.
  if (rule.groomer_id) json["groomerId"] = *rule.groomer_id;
  json["intervalWeeks"] = rule.interval_weeks;
  json["occurrenceCount"] = rule.occurrence_count;
  json["startsOn"] = rule.starts_on;
  if (rule.ends_on) json["endsOn"] = *rule.ends_on;
  json["active"] = rule.active;
  return json;
}

void to_json(Json& json, const RecurrenceRule& rule) { json = sorted_keys(recurrence_rule_record_json(rule)); }

RepositoryResult<std::optional<RecurrenceRule>> load_recurrence_rule(database::Connection& connection,
                                                                     std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<RecurrenceRule>> {
    auto row = connection.prepare(kSelectSeriesRule);
    row.bind_int64(1, row_id);
    // No such series is a success holding an empty optional, so callers must test both layers.
    if (!row.step()) return std::optional<RecurrenceRule>();
    auto interval = checked_integer<std::uint32_t>(row.column_int64(4));
    if (!interval) return Unexpected(std::move(interval).error());
    auto count = checked_integer<std::uint32_t>(row.column_optional_int64(5).value_or(0));
    if (!count) return Unexpected(std::move(count).error());
    return std::optional<RecurrenceRule>(RecurrenceRule{
        .id = row.column_text(0),
        .client_id = row.column_text(1),
        .pet_id = row.column_text(2),
        .groomer_id = row.column_optional_text(3),
        .interval_weeks = *interval,
        .occurrence_count = *count,
        .starts_on = row.column_text(6),
        .ends_on = row.column_optional_text(7),
        .active = row.column_text(8) == "active",
    });
  });
}

}  // namespace tolvane::repository
