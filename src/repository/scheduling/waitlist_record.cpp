/*
 * Loads a waitlist entry by its row id and turns it into JSON for the answer or for the audit log.
 * The load reads the joined main row first, then the wished services and the weekdays from their
 * own tables, on the connection it is given. One function builds the JSON in field order; the
 * answer form sorts those keys, and the audit row takes them as built.
 */
#include "repository/scheduling/waitlist_record.h"

#include <utility>

#include "repository/core/answer_json.h"
#include "repository/core/audit.h"
#include "repository/core/record_lists.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"

namespace tolvane::repository {
namespace {

// The staff join is a LEFT JOIN so that an entry without a preferred groomer still gives a row,
// with a null in column 3. Clients and pets are inner joins: an entry whose client or pet row is
// gone loads as none.
constexpr std::string_view kSelectEntry =
    "SELECT w.public_id,c.public_id,p.public_id,g.public_id,w.preferred_start_time_local,"
    "w.preferred_end_time_local,w.desired_date_from,w.desired_date_until,w.priority,w.notes,w.status,w.created_at "
    "FROM waitlist_entries w JOIN clients c ON c.id=w.client_id JOIN pets p ON p.id=w.pet_id "
    "LEFT JOIN staff g ON g.id=w.preferred_groomer_id WHERE w.id=?1";

constexpr std::string_view kSelectServiceIds =
    "SELECT s.public_id FROM waitlist_services ws JOIN services s ON s.id=ws.service_id "
    "WHERE ws.waitlist_entry_id=?1 ORDER BY s.id";

constexpr std::string_view kSelectWeekdays =
    "SELECT weekday FROM waitlist_preferred_weekdays WHERE waitlist_entry_id=?1 ORDER BY weekday";

// The stored word 'cancelled' is shown as "closed"; the others as stored.
std::string shown_status(std::string stored) { return stored == "cancelled" ? "closed" : std::move(stored); }

}  // namespace

Json waitlist_entry_record_json(const WaitlistEntry& entry) {
  Json json = Json::object();
  // An empty optional leaves its key out instead of writing null. The calls below run in field
  // order because the audit form keeps the order of insertion.
  const auto optional = [&json](const char* key, const std::optional<std::string>& value) {
    if (value) json[key] = *value;
  };
  json["id"] = entry.id;
  json["clientId"] = entry.client_id;
  json["petId"] = entry.pet_id;
  json["serviceIds"] = entry.service_ids;
  optional("preferredGroomerId", entry.preferred_groomer_id);
  json["preferredWeekdays"] = entry.preferred_weekdays;
  optional("preferredStartTime", entry.preferred_start_time);
  optional("preferredEndTime", entry.preferred_end_time);
  optional("desiredFrom", entry.desired_from);
  optional("desiredUntil", entry.desired_until);
  json["priority"] = entry.priority;
  optional("notes", entry.notes);
  json["status"] = entry.status;
  json["createdAt"] = entry.created_at;
  return json;
}

void to_json(Json& json, const WaitlistEntry& entry) { json = sorted_keys(waitlist_entry_record_json(entry)); }

// An entry with no services, or a row id that does not exist, gives an empty list and not an
// error.
RepositoryResult<std::vector<std::string>> load_waitlist_service_ids(database::Connection& connection,
                                                                     std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<std::string>> {
    auto select = connection.prepare(kSelectServiceIds);
    select.bind_int64(1, row_id);
    std::vector<std::string> service_ids;
    while (select.step()) service_ids.push_back(select.column_text(0));
    return service_ids;
  });
}

RepositoryResult<std::optional<WaitlistEntry>> load_waitlist_entry(database::Connection& connection,
                                                                   std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<WaitlistEntry>> {
    WaitlistEntry entry;
    {
      auto row = connection.prepare(kSelectEntry);
      row.bind_int64(1, row_id);
      // No such entry is a success holding none, so callers must test the result first and then
      // the optional inside it.
      if (!row.step()) return std::optional<WaitlistEntry>();
      auto created_at = format_rfc3339_ms(row.column_int64(11));
      if (!created_at) return Unexpected(std::move(created_at).error());
      // The column numbers follow the select list of kSelectEntry, from 0 (entry id) to 11
      // (created_at); a change to one needs the same change to the other. Services and weekdays
      // stay empty here and are filled in below, after this statement has gone out of scope.
      entry = {.id = row.column_text(0),
               .client_id = row.column_text(1),
               .pet_id = row.column_text(2),
               .preferred_groomer_id = row.column_optional_text(3),
               .preferred_start_time = row.column_optional_text(4),
               .preferred_end_time = row.column_optional_text(5),
               .desired_from = row.column_optional_text(6),
               .desired_until = row.column_optional_text(7),
               .priority = row.column_int64(8),
               .notes = non_blank(row.column_text(9)),
               .status = shown_status(row.column_text(10)),
               .created_at = std::move(*created_at)};
    }
    auto service_ids = load_waitlist_service_ids(connection, row_id);
    if (!service_ids) return Unexpected(std::move(service_ids).error());
    entry.service_ids = std::move(*service_ids);
    entry.preferred_weekdays = select_row_ids(connection, kSelectWeekdays, row_id);
    return std::optional<WaitlistEntry>(std::move(entry));
  });
}

RepositoryResult<void> write_waitlist_audit_entry(database::Connection& connection, std::string_view action,
                                                  std::int64_t row_id, std::string_view public_id,
                                                  std::string_view summary, const WaitlistEntry& entry) {
  // The after-image is built with waitlist_entry_record_json directly, since converting the entry
  // through to_json would sort its keys.
  return insert_audit_log_entry(connection, {action, "waitlist_entry", row_id, public_id, summary},
                                waitlist_entry_record_json(entry));
}

}  // namespace tolvane::repository
