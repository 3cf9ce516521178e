#pragma once
// What the page shows of Service Admin: whether it is set up, signed in or
// locked, with the session's end and the last sign-in.
//
//   auto status = build_service_admin_status(database_file, service.admin_session);
//   if (!status) return service_admin_error_to_message(status.error());
//   return service_admin_status_json(*status);
//   // {"provisioned":true,"authenticated":true,"locked":false,"lockedForMinutes":0,
//   //  "failedAttempts":0,"sessionExpiresAt":"…","lastAuthenticatedAt":"…"}

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "service/service_admin_error.h"
#include "service/service_admin_session.h"
#include "util/json.h"

namespace tolvane::service {

struct ServiceAdminStatus {
  bool provisioned = false;
  bool authenticated = false;
  bool locked = false;
  std::int64_t locked_for_minutes = 0;
  std::int64_t failed_attempts = 0;
  std::optional<std::string> session_expires_at;     // RFC 3339; none without an active session
  std::optional<std::string> last_authenticated_at;  // RFC 3339; none before the first sign-in
};

// Reads the credential row at the current time and checks the session, which
// renews it. A database failure is Database.
[[nodiscard]] ServiceAdminResult<ServiceAdminStatus> build_service_admin_status(
    const std::filesystem::path& database_file, ServiceAdminSessionSlot& slot);

// The keys in the order of the record; absent optional keys are left out.
[[nodiscard]] Json service_admin_status_json(const ServiceAdminStatus& status);

}  // namespace tolvane::service
