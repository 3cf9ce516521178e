#include "service/service_admin_session.h"

#include <gtest/gtest.h>

namespace tolvane::service {
namespace {

constexpr std::int64_t kSignedInAt = 1'700'000'000'000;

TEST(ServiceAdminSession, EachCheckWithinTwentyIdleMinutesRenewsItAndALaterOneEndsIt) {
  ServiceAdminSessionSlot slot;
  EXPECT_FALSE(service_admin_session_active(slot, kSignedInAt)) << "no session before sign-in";

  open_service_admin_session(slot, kSignedInAt);
  // Exactly at the limit the session holds, and the window slides from there.
  EXPECT_TRUE(service_admin_session_active(slot, kSignedInAt + 1'200'000));
  EXPECT_TRUE(service_admin_session_active(slot, kSignedInAt + 2'400'000));
  EXPECT_EQ(service_admin_last_activity(slot), kSignedInAt + 2'400'000);
  EXPECT_EQ(slot.session->authenticated_at_ms, kSignedInAt);

  EXPECT_FALSE(service_admin_session_active(slot, kSignedInAt + 3'600'001));
  EXPECT_FALSE(service_admin_last_activity(slot)) << "an expired session is ended";
  EXPECT_FALSE(service_admin_session_active(slot, kSignedInAt + 2'400'001)) << "and stays ended";
}

// Last used while the clock ran ahead, then the clock put right: the session
// ends unless its last activity lies within its idle limit of now.
TEST(ServiceAdminSession, ASessionUsedWhileTheClockRanAheadEndsOnTheRightClock) {
  struct Case {
    std::int64_t ahead_ms;
    bool active;
  };
  const Case cases[] = {{1, true}, {1'200'000, true}, {1'200'001, false}, {365LL * 24 * 3'600'000, false}};
  for (const auto& [ahead_ms, active] : cases) {
    ServiceAdminSessionSlot slot;
    open_service_admin_session(slot, kSignedInAt + ahead_ms);
    EXPECT_EQ(service_admin_session_active(slot, kSignedInAt), active) << ahead_ms;
    EXPECT_EQ(service_admin_last_activity(slot).has_value(), active) << ahead_ms;
  }
}

TEST(ServiceAdminSession, SignOutEndsItWithOrWithoutASession) {
  ServiceAdminSessionSlot slot;
  end_service_admin_session(slot);
  open_service_admin_session(slot, kSignedInAt);
  end_service_admin_session(slot);
  EXPECT_FALSE(service_admin_session_active(slot, kSignedInAt));
}

}  // namespace
}  // namespace tolvane::service
