#pragma once
// Setting the Service Admin password: once, by the first technician, and
// afterwards only by rotation from inside a Service Admin session with the
// current password. There is no built-in password.
//
//   auto done = provision_service_admin(database_file, password, signed_in_staff_id);
//   auto rotated = rotate_service_admin_password(current, replacement, database_file, service.admin_session);
//   if (!done) return service_admin_error_to_message(done.error());
//
// While staff sign-in is on (`security.login_enabled`), setting Service Admin
// up also needs a signed-in, active staff member holding the active
// `owner_admin` role, so that not anyone at the desk can claim it.

#include <filesystem>
#include <optional>
#include <string_view>

#include "service/service_admin_error.h"
#include "service/service_admin_session.h"

namespace tolvane::service {

// OwnerSignInRequired while sign-in is on and `signed_in_staff_id` is none or
// not an active owner or administrator; Database when that cannot be read.
[[nodiscard]] ServiceAdminResult<void> check_provisioning_access(const std::filesystem::path& database_file,
                                                                 std::optional<std::string_view> signed_in_staff_id);

// Sets the first password: the access rule, the policy, AlreadyProvisioned
// when a password is set, then its hash with the count and lock cleared.
// Opens no session.
[[nodiscard]] ServiceAdminResult<void> provision_service_admin(const std::filesystem::path& database_file,
                                                               std::string_view password,
                                                               std::optional<std::string_view> signed_in_staff_id);

// Replaces the password: AuthorizationRequired without an active session, the
// policy on the new password, verification of the current one (which counts
// a failure and may lock), then the new hash. The session stays open.
[[nodiscard]] ServiceAdminResult<void> rotate_service_admin_password(std::string_view current_password,
                                                                     std::string_view new_password,
                                                                     const std::filesystem::path& database_file,
                                                                     ServiceAdminSessionSlot& slot);

}  // namespace tolvane::service
