#include "service/service_admin_status.h"

#include "repository/core/time.h"
#include "service/service_admin_credential.h"

namespace tolvane::service {
namespace {

// The instant as RFC 3339 text, or none when it cannot be written.
std::optional<std::string> instant_text(std::optional<std::int64_t> unix_ms) {
  if (!unix_ms) return std::nullopt;
  auto text = repository::format_rfc3339_ms(*unix_ms);
  if (!text) return std::nullopt;
  return std::move(*text);
}

}  // namespace

ServiceAdminResult<ServiceAdminStatus> build_service_admin_status(const std::filesystem::path& database_file,
                                                                  ServiceAdminSessionSlot& slot) {
  const std::int64_t now_ms = repository::now_unix_ms();
  auto state = read_service_admin_credential_status(database_file);
  if (!state) return Unexpected(ServiceAdminError(state.error()));

  ServiceAdminStatus status;
  status.provisioned = state->provisioned;
  status.locked_for_minutes = service_admin_lock_minutes(state->locked_until, now_ms);
  status.locked = status.locked_for_minutes > 0;
  status.failed_attempts = state->failed_attempts;
  status.authenticated = service_admin_session_active(slot, now_ms);
  if (status.authenticated) {
    const auto last_activity = service_admin_last_activity(slot);
    if (last_activity) status.session_expires_at = instant_text(*last_activity + kServiceAdminIdleLimitMs);
  }
  status.last_authenticated_at = instant_text(state->last_authenticated_at);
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
