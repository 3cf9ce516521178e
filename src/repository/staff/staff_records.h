// The staff operations that change members: createStaff, updateStaff and
// setStaffActive. Each runs in one BEGIN IMMEDIATE transaction with one audit
// row (the member's Staff record as after-image) and answers the member as the
// staff list shows it afterwards. Members are never deleted; each holds exactly
// one role; the shop always keeps at least one active owner/admin, whether a
// change would deactivate or demote the last one, and while staff login is
// required, one who can sign in (credentialed_manager.h).
//
//   auto created = create_staff(database_path, input);
//   if (!created) return Unexpected(created.error());  // "Choose a valid staff role." ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "repository/staff/staff_input.h"
#include "repository/staff/staff_list.h"
#include "util/json.h"

namespace tolvane::repository {

// Checks the input before the database is opened; audit "staff.created".
[[nodiscard]] RepositoryResult<Staff> create_staff(const std::filesystem::path& database_path,
                                                   const StaffWriteInput& input);

// Writes each given field in turn, the role last; audit "staff.updated", also
// when nothing was given. An unknown id is NotFound "staff".
[[nodiscard]] RepositoryResult<Staff> update_staff(const std::filesystem::path& database_path,
                                                   std::string_view staff_public_id, const StaffUpdateInput& changes);

// Sets the status (carried out also when it does not change); audit
// "staff.activated" or "staff.deactivated".
[[nodiscard]] RepositoryResult<Staff> set_staff_active(const std::filesystem::path& database_path,
                                                       std::string_view staff_public_id, bool active);

// Makes `role` (exactly a role code, else Validation "Choose a valid staff
// role.") the member's one role.
[[nodiscard]] RepositoryResult<void> replace_staff_role(database::Connection& connection, std::int64_t staff_row_id,
                                                        std::string_view role);

// Conflict "Tolvane needs at least one active owner/admin." when the member is
// an active owner/admin and no other active member is one.
[[nodiscard]] RepositoryResult<void> keep_another_active_owner_admin(database::Connection& connection,
                                                                     std::int64_t staff_row_id);

// Operation table handlers.
[[nodiscard]] RepositoryResult<Json> handle_create_staff(const RepositoryContext& context,
                                                         const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_update_staff(const RepositoryContext& context,
                                                         const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_set_staff_active(const RepositoryContext& context,
                                                             const OperationArguments& arguments);

}  // namespace tolvane::repository
