/*
 * Checks the status record that tells a screen whether Service Admin is set up, signed in to or
 * locked. Each test puts the credential row, the session slot and the stopped clock in a known
 * state, then builds the record and turns it into JSON. Building it is not a pure read: it counts
 * as activity and renews a live session, so the order of status() calls and clock changes matters.
 */
#include "service/service_admin_status.h"

#include <gtest/gtest.h>

#include "service/service_admin_database.h"
#include "support/json_keys.h"

namespace tolvane::service {
namespace {

using testing::kNow;

class ServiceAdminStatusTest : public testing::ServiceAdminDatabase {
 protected:
  Json status() {
    auto built = build_service_admin_status(database_file(), slot_);
    EXPECT_TRUE(built) << (built ? "" : built.error().technical_text());
    return built ? service_admin_status_json(*built) : Json();
  }

  ServiceAdminSessionSlot slot_;
};

TEST_F(ServiceAdminStatusTest, BeforeTheFirstSignInOnlyTheFiveFixedKeysAreSent) {
  // Comparing the whole text fixes the key order too, and shows that the two optional times are
  // left out rather than sent as null.
  EXPECT_EQ(status().dump(),
            R"({"provisioned":false,"authenticated":false,"locked":false,"lockedForMinutes":0,"failedAttempts":0})");
}

TEST_F(ServiceAdminStatusTest, ASessionShowsWhenItEndsAndTheCheckRenewsIt) {
  // A stored hash that is not empty is enough for "provisioned", since no password is checked
  // here. The sign-in time is 1,000 seconds before kNow, or 16 minutes 40 seconds: 22:13:20
  // becomes 21:56:40.
  execute(
      "UPDATE service_admin_credential SET password_hash = '$argon2id$stored', failed_attempts = 2, "
      "last_authenticated_at = 1699999000000 WHERE id = 1");
  // Ten idle minutes, within the limit of twenty. Without renewal the session would end at
  // 22:23:20, not at the 22:33:20 expected below.
  open_service_admin_session(slot_, kNow - 600'000);

  const Json answer = status();
  EXPECT_EQ(::tolvane::testing::keys_of(answer),
            (std::vector<std::string>{"provisioned", "authenticated", "locked", "lockedForMinutes", "failedAttempts",
                                      "sessionExpiresAt", "lastAuthenticatedAt"}));
  EXPECT_EQ(answer.at("provisioned"), true);
  EXPECT_EQ(answer.at("authenticated"), true);
  EXPECT_EQ(answer.at("failedAttempts"), 2);
  EXPECT_EQ(answer.at("sessionExpiresAt"), "2023-11-14T22:33:20Z");  // now + 20 minutes
  EXPECT_EQ(answer.at("lastAuthenticatedAt"), "2023-11-14T21:56:40Z");
  EXPECT_EQ(service_admin_last_activity(slot_), kNow);

  // One millisecond past the limit, counted from the renewal at kNow by the first status() call.
  set_clock(kNow + 1'200'001);
  const Json expired = status();
  EXPECT_EQ(expired.at("authenticated"), false);
  EXPECT_FALSE(expired.contains("sessionExpiresAt"));
}

TEST_F(ServiceAdminStatusTest, ALockShowsItsMinutesLeft) {
  struct Case {
    std::int64_t left_ms;
    bool locked;
    std::int64_t minutes;
  };
  for (const auto& [left_ms, locked, minutes] :
       {Case{900'000, true, 16}, Case{60'000, true, 2}, Case{59'999, true, 1}, Case{0, false, 0}}) {
    // Each pass overwrites the lock of the pass before. With 0 ms left the lock is already over,
    // though the count of 5 remains.
    execute("UPDATE service_admin_credential SET failed_attempts = 5, locked_until = " +
            std::to_string(kNow + left_ms));
    const Json answer = status();
    EXPECT_EQ(answer.at("locked"), locked) << left_ms;
    EXPECT_EQ(answer.at("lockedForMinutes"), minutes) << left_ms;
  }
}

}  // namespace
}  // namespace tolvane::service
