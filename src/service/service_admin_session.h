#pragma once
// The Service Admin session: the technician mode's in-memory sign-in, never
// stored. It slides: each check at most 1,200,000 ms after the last activity
// renews it, and the first check later than that ends it.
//
//   ServiceAdminSessionSlot slot;                       // empty at start-up
//   open_service_admin_session(slot, now);             // after a correct password
//   if (!service_admin_session_active(slot, now_unix_ms())) refuse();
//
// The slot is shared between the event-loop thread and the worker pool; every
// function here locks it for its own short step only.

#include <cstdint>
#include <mutex>
#include <optional>

namespace tolvane::service {

inline constexpr std::int64_t kServiceAdminIdleLimitMs = 1'200'000;

struct ServiceAdminSession {
  std::int64_t authenticated_at_ms = 0;
  std::int64_t last_activity_ms = 0;
};

struct ServiceAdminSessionSlot {
  mutable std::mutex mutex;
  std::optional<ServiceAdminSession> session;
};

// The one Service Admin gate. True when a session exists and `now_ms` lies at
// most kServiceAdminIdleLimitMs after its last activity, which then becomes
// `now_ms`; an older session is ended, and so is one whose last activity lies
// more than that ahead of `now_ms` (the clock ran ahead while it was used).
// An empty slot answers false.
[[nodiscard]] bool service_admin_session_active(ServiceAdminSessionSlot& slot, std::int64_t now_ms);

// Starts a session authenticated and last active at `now_ms`, replacing any other.
void open_service_admin_session(ServiceAdminSessionSlot& slot, std::int64_t now_ms);
// Ends the session, if there is one.
void end_service_admin_session(ServiceAdminSessionSlot& slot);
// The session's last activity, or none without a session.
[[nodiscard]] std::optional<std::int64_t> service_admin_last_activity(const ServiceAdminSessionSlot& slot);

}  // namespace tolvane::service
