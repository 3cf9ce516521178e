// The record of a waitlist entry: a pet whose owner wants an appointment the
// book cannot give yet, with the services wished for and when they would like
// to come. The wishes are kept and shown, never interpreted.
//
//   auto entry = load_waitlist_entry(connection, row_id);
//   Json answer = Json(**entry);                           // keys sorted by their bytes
//   Json after_image = waitlist_entry_record_json(**entry);  // field order, for the audit row
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

struct WaitlistEntry {
  std::string id{};  // public id
  std::string client_id{};
  std::string pet_id{};
  std::vector<std::string> service_ids{};  // by the services' keys
  std::optional<std::string> preferred_groomer_id{};
  std::vector<std::int64_t> preferred_weekdays{};     // 0 = Sunday ... 6 = Saturday, ascending
  std::optional<std::string> preferred_start_time{};  // "HH:MM"
  std::optional<std::string> preferred_end_time{};
  std::optional<std::string> desired_from{};  // "YYYY-MM-DD"
  std::optional<std::string> desired_until{};
  std::int64_t priority = 0;           // -100 to 100, higher first
  std::optional<std::string> notes{};  // none when blank
  std::string status{};                // waiting, contacted, booked, expired, or closed (stored 'cancelled')
  std::string created_at{};
};

// {"id","clientId","petId","serviceIds","preferredGroomerId"?,"preferredWeekdays","preferredStartTime"?,
//  "preferredEndTime"?,"desiredFrom"?,"desiredUntil"?,"priority","notes"?,"status","createdAt"}
// in this order: the audit after-image.
[[nodiscard]] Json waitlist_entry_record_json(const WaitlistEntry& entry);
// The answer form: the same members with their keys sorted by their bytes.
void to_json(Json& json, const WaitlistEntry& entry);

// The public ids of the services wished for by entry `row_id`, by the services' keys.
[[nodiscard]] RepositoryResult<std::vector<std::string>> load_waitlist_service_ids(database::Connection& connection,
                                                                                   std::int64_t row_id);

// The entry with row id `row_id`, or none, on the caller's connection.
[[nodiscard]] RepositoryResult<std::optional<WaitlistEntry>> load_waitlist_entry(database::Connection& connection,
                                                                                 std::int64_t row_id);

// The audit row of a change to the entry (entity type "waitlist_entry"), with
// `entry`, loaded after the change, as the after-image.
[[nodiscard]] RepositoryResult<void> write_waitlist_audit_entry(database::Connection& connection,
                                                                std::string_view action, std::int64_t row_id,
                                                                std::string_view public_id, std::string_view summary,
                                                                const WaitlistEntry& entry);

}  // namespace tolvane::repository
