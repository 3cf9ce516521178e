// The shop's staff list as the page sees it: every member, active ones first,
// with the one role that decides what they may do. The listStaff operation,
// the snapshot, the staff operations and sign-in all read staff through here.
//
//   auto staff = list_staff(connection);
//   if (!staff) return Unexpected(staff.error());  // Sqlite, InvalidDateTime
//   return staff_list_json(*staff);
//
//   auto member = load_staff(connection, row_id);  // none when the row is gone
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
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

struct Staff {
  std::string id;  // public id
  std::string first_name;
  std::string last_name;
  std::string display_name;
  // "owner_admin" before "receptionist" before any other role; "groomer" when the member has none.
  std::string role;
  std::optional<std::string> phone;  // none when blank
  std::optional<std::string> email;  // none when blank
  std::string color;
  bool active = true;
  bool can_take_appointments = false;  // holds the groomer or owner_admin role
  std::string created_at;              // RFC 3339
};

// {"id","firstName","lastName","displayName","role","phone"?,"email"?,"color","active",
//  "canTakeAppointments","createdAt"}
void to_json(Json& json, const Staff& staff);

// Every member (no limit), active first, then by display name without regard
// to ASCII case. One statement on the caller's connection.
[[nodiscard]] RepositoryResult<std::vector<Staff>> list_staff(database::Connection& connection);

[[nodiscard]] Json staff_list_json(const std::vector<Staff>& staff);

// The member of row `row_id` as the list shows it, or none when no staff row
// has that id. Reads the whole list: the staff of one shop are few.
[[nodiscard]] RepositoryResult<std::optional<Staff>> load_staff(database::Connection& connection, std::int64_t row_id);

// The member with public id `staff_public_id` as the list shows it, or none
// when no staff row has it; on a connection of its own. What a signed-in
// member's session is checked against.
[[nodiscard]] RepositoryResult<std::optional<Staff>> find_staff(const std::filesystem::path& database_path,
                                                                std::string_view staff_public_id);

// load_staff, with a vanished row as NotFound "staff".
[[nodiscard]] RepositoryResult<Staff> reload_staff(database::Connection& connection, std::int64_t row_id);

// listStaff (no arguments) → array of Staff.
[[nodiscard]] RepositoryResult<Json> handle_list_staff(const RepositoryContext& context,
                                                       const OperationArguments& arguments);

}  // namespace tolvane::repository
