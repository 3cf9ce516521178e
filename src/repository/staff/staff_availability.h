// Each member's weekly pattern of working hours, breaks and unavailable
// times: one row per weekday and time range. Only the staff screens read it;
// booking checks look at appointments and schedule blocks alone. Overlapping
// or repeated rows are accepted as they come.
//
//   auto saved = save_staff_availability(database_path, input);   // insert, or update with `id`
//   auto rows = list_staff_availability(database_path, staff_id);  // by weekday, then start time
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

struct StaffAvailability {
  std::string id;        // public id of the row
  std::string staff_id;  // public id of the member
  std::string availability_type;
  std::int64_t weekday = 0;  // 0 Sunday .. 6 Saturday
  std::string starts_at_local;
  std::string ends_at_local;
  std::optional<std::string> label;  // none when blank
};

// {"id","staffId","availabilityType","weekday","startsAtLocal","endsAtLocal","label"?}
void to_json(Json& json, const StaffAvailability& availability);

struct StaffAvailabilityInput {
  std::optional<std::string> id;  // present: update that row
  std::string staff_id;
  std::string availability_type;  // "working_hours", "break", "unavailable"
  std::uint8_t weekday = 0;
  std::string starts_at_local;  // "HH:MM"
  std::string ends_at_local;
  std::optional<std::string> label;
};

template <>
struct InputRecord<StaffAvailabilityInput> {
  using R = StaffAvailabilityInput;
  static constexpr auto layout = record_layout<R>(
      "StaffAvailabilityInput", field("id", &R::id), field("staffId", &R::staff_id),
      field("availabilityType", &R::availability_type), field("weekday", &R::weekday),
      field("startsAtLocal", &R::starts_at_local), field("endsAtLocal", &R::ends_at_local), field("label", &R::label));
};

// The row of `row_id` with its member's public id, or none.
[[nodiscard]] RepositoryResult<std::optional<StaffAvailability>> load_staff_availability(
    database::Connection& connection, std::int64_t row_id);

// Checks the type, the weekday and the two times before the database is
// opened. An update keeps the row's own member; `staffId` must still name a
// member and is the one the audit row ("staff.availability_saved") names.
[[nodiscard]] RepositoryResult<StaffAvailability> save_staff_availability(const std::filesystem::path& database_path,
                                                                          const StaffAvailabilityInput& input);

// Removes the row; no audit row is written. An unknown id is NotFound "availability".
[[nodiscard]] RepositoryResult<void> delete_staff_availability(const std::filesystem::path& database_path,
                                                               std::string_view availability_public_id);

// The member's rows by weekday, then start time as text.
[[nodiscard]] RepositoryResult<std::vector<StaffAvailability>> list_staff_availability(
    const std::filesystem::path& database_path, std::string_view staff_public_id);

// Operation table handlers.
[[nodiscard]] RepositoryResult<Json> handle_save_staff_availability(const RepositoryContext& context,
                                                                    const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_delete_staff_availability(const RepositoryContext& context,
                                                                      const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_list_staff_availability(const RepositoryContext& context,
                                                                    const OperationArguments& arguments);

}  // namespace tolvane::repository
