#pragma once
// Whether a staff member may use a permission-gated operation, which
// permissions they hold, and whether a signed-in member is still on the staff
// at all.
//
//   auto allowed = staff_has_permission(database_file, session.staffId, "settings.manage");
//   if (!allowed || !*allowed) refuse();
//
//   auto active = staff_member_active(database_file, session.staffId);
//   if (active && !*active) sign_out();
//
// Rights come only from an active member's active roles: a member who has been
// deactivated while still signed in, or whose role has been switched off,
// holds no permission.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "database/database_error.h"

namespace tolvane::repository {

// Opens its own connection on `database_file` and runs one query. True when
// the active staff member with public id `staff_public_id` holds
// `permission_code` through at least one active role; false for an unknown or
// inactive member. A connection that cannot be opened or a failing query is
// the DatabaseError.
[[nodiscard]] database::DatabaseResult<bool> staff_has_permission(const std::filesystem::path& database_file,
                                                                  std::string_view staff_public_id,
                                                                  std::string_view permission_code);

// Opens its own connection on `database_file` and runs one query. The
// permission codes the active staff member with public id `staff_public_id`
// holds through their active roles, in the permissions' id order, each once;
// none for an unknown or inactive member. The page reads them to offer only
// what the member may do; the commands still ask staff_has_permission.
[[nodiscard]] database::DatabaseResult<std::vector<std::string>> staff_permissions(
    const std::filesystem::path& database_file, std::string_view staff_public_id);

// Opens its own connection on `database_file` and runs one query on the staff
// table's public id index. True when an active staff member has the public id
// `staff_public_id`; false for an unknown or deactivated one (a restore or a
// demo reload may have taken the member away). A connection that cannot be
// opened or a failing query is the DatabaseError.
[[nodiscard]] database::DatabaseResult<bool> staff_member_active(const std::filesystem::path& database_file,
                                                                 std::string_view staff_public_id);

}  // namespace tolvane::repository
