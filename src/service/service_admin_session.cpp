/*
 * Opens, renews, ends and reads the sign-in held in a shared slot. Each function takes the slot's
 * mutex, which is not recursive, so none may call another while holding it.
 */
#include "service/service_admin_session.h"

#include "util/clock.h"

namespace tolvane::service {

bool service_admin_session_active(ServiceAdminSessionSlot& slot, std::int64_t now_ms) {
  std::lock_guard lock(slot.mutex);
  if (!slot.session) return false;
  const std::int64_t last = slot.session->last_activity_ms;
  // The limit itself still counts as active: after activity at 1,000,000, a check at 2,200,000
  // renews the session and one at 2,200,001 ends it.
  if (now_ms - last > kServiceAdminIdleLimitMs || stamped_beyond_its_length(last, now_ms, kServiceAdminIdleLimitMs)) {
    slot.session.reset();
    return false;
  }
  slot.session->last_activity_ms = now_ms;
  return true;
}

void open_service_admin_session(ServiceAdminSessionSlot& slot, std::int64_t now_ms) {
  std::lock_guard lock(slot.mutex);
  slot.session = ServiceAdminSession{now_ms, now_ms};
}

void end_service_admin_session(ServiceAdminSessionSlot& slot) {
  std::lock_guard lock(slot.mutex);
  slot.session.reset();
}

std::optional<std::int64_t> service_admin_last_activity(const ServiceAdminSessionSlot& slot) {
  std::lock_guard lock(slot.mutex);
  if (!slot.session) return std::nullopt;
  return slot.session->last_activity_ms;
}

}  // namespace tolvane::service
