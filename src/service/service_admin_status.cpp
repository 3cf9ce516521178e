/*
 * Combines the stored credential row and the in-memory session into one status record, then turns
 * that record into JSON for the page.
 */
#include "service/service_admin_status.h"

#include "service/service_admin_credential.h"
#include "util/clock.h"
#include "util/rfc3339.h"

namespace tolvane::service {

ServiceAdminResult<ServiceAdminStatus> build_service_admin_status(const std::filesystem::path& database_file,
                                                                  ServiceAdminSessionSlot& slot) {
  // One reading serves both the lock and the session, so both are judged at the same instant.
  const std::int64_t now_ms = now_unix_ms();
  auto state = read_service_admin_credential_status(database_file);
  // Returning here leaves the session untouched; it is renewed only once the row has been read.
  if (!state) return Unexpected(ServiceAdminError(state.error()));

  ServiceAdminStatus status;
  status.provisioned = state->provisioned;
  status.locked_for_minutes = service_admin_lock_minutes(state->locked_until, now_ms);
  // Derived from the minutes, so a lock that has run out shows as unlocked although its time is
  // still stored. With 90,000 ms left the minutes are 2.
  status.locked = status.locked_for_minutes > 0;
  status.failed_attempts = state->failed_attempts;
  status.authenticated = service_admin_session_active(slot, now_ms);
  if (status.authenticated) {
    const auto last_activity = service_admin_last_activity(slot);
    // The slot is locked anew for this read, so another thread may have ended the session since
    // the check; the expiry is then left out.
    if (last_activity) status.session_expires_at = format_rfc3339_ms_or_none(*last_activity + kServiceAdminIdleLimitMs);
  }
  status.last_authenticated_at = format_rfc3339_ms_or_none(state->last_authenticated_at);
  return status;
}

Json service_admin_status_json(const ServiceAdminStatus& status) {
  Json json = Json::object();
  json["provisioned"] = status.provisioned;
  json["authenticated"] = status.authenticated;
  json["locked"] = status.locked;
  json["lockedForMinutes"] = status.locked_for_minutes;
  json["failedAttempts"] = status.failed_attempts;
  if (status.session_expires_at) json["sessionExpiresAt"] = *status.session_expires_at;
  if (status.last_authenticated_at) json["lastAuthenticatedAt"] = *status.last_authenticated_at;
  return json;
}

}  // namespace tolvane::service
