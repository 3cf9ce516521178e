// The rule that keeps staff sign-in within reach: while the shop requires
// staff login, at least one active member who may manage staff (an owner/
// admin, through the `staff.manage` permission of an active role) holds a
// quick-login PIN or a password. Without one nobody could sign in, and every
// change, switching sign-in off included, would be refused for good.
//
// Three writes could break the rule, and each refuses inside its own write
// transaction, after reading the staff on that transaction's connection:
// switching sign-in on (updateShopSettings), deactivating a member
// (setStaffActive) and demoting one (updateStaff).
//
//   if (input.login_enabled == true)
//     if (auto allowed = check_sign_in_can_be_required(connection); !allowed) return allowed;
//   if (auto kept = keep_sign_in_reachable(connection, row_id); !kept) return Unexpected(kept.error());
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

inline constexpr std::string_view kRequireLoginNeedsCredentialSentence =
    "Set a PIN or password for an owner or admin before requiring staff login.";
inline constexpr std::string_view kKeepCredentialedManagerSentence =
    "Give another owner or admin a PIN or password, or turn off staff login, before this change.";

// Whether an active member holding `staff.manage` through an active role has a
// PIN or a password, not counting the member with row id `leaving_row_id`
// (one a change is about to deactivate or demote). A failing statement throws
// database::SqliteError, as every statement of a write does.
[[nodiscard]] bool credentialed_manager_remains(database::Connection& connection,
                                                std::optional<std::int64_t> leaving_row_id = std::nullopt);

// For a save that stores sign-in as required: Validation
// kRequireLoginNeedsCredentialSentence unless a credentialed manager remains.
[[nodiscard]] RepositoryResult<void> check_sign_in_can_be_required(database::Connection& connection);

// For a change that stops the member `leaving_row_id` counting: Conflict
// kKeepCredentialedManagerSentence when sign-in is required (a stored value
// that cannot be read counts as required) and no credentialed manager would
// remain without them.
[[nodiscard]] RepositoryResult<void> keep_sign_in_reachable(database::Connection& connection,
                                                            std::int64_t leaving_row_id);

}  // namespace tolvane::repository
