#include "commands/staff_session_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/started_application.h"
#include "repository/staff/staff_sign_in.h"
#include "runtime/logging.h"
#include "support/json_keys.h"
#include "util/clock.h"

namespace tolvane::commands {
namespace {

using tolvane::testing::keys_of;

constexpr std::int64_t kNow = 1'709'649'000'250;
const std::string kQuickMismatch(repository::kQuickLoginMismatch);
// The member is not locked: only quick sign-in waits, and signing in by name works at once.
const std::string kQuickLoginPaused =
    "Quick sign-in is paused for a few minutes after repeated wrong PINs. Choose Staff login and your name to sign in.";

class StaffSessionCommandsTest : public testing::StartedApplication {
 protected:
  void SetUp() override {
    StartedApplication::SetUp();
    set_now_unix_ms_for_testing(kNow);
    olga_ = add_member("Olga", "owner_admin");
    mia_ = add_member("Mia", "groomer");
  }
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  // The answer's value: the session, null, or the sentence.
  Json quick(std::string_view pin) { return invoke("quick_login", {{"pin", pin}}).value; }

  std::string olga_;
  std::string mia_;
};

TEST_F(StaffSessionCommandsTest, SignInReplacesTheSessionAndLogoutEndsIt) {
  EXPECT_EQ(invoke("session_status").value, Json());
  EXPECT_EQ(invoke("logout").value, Json());  // nobody signed in: still null
  set_pin(mia_, "2222");
  ASSERT_TRUE(repository::set_staff_password(database_file(), olga_, "correct horse"));

  const CommandReply mia = invoke("quick_login", {{"pin", " 2222 "}});
  ASSERT_TRUE(mia.ok) << mia.value;
  EXPECT_EQ(keys_of(mia.value),
            (std::vector<std::string>{"staffId", "displayName", "role", "signedInAt", "permissions"}));
  EXPECT_EQ(mia.value, (Json{{"staffId", mia_},
                             {"displayName", "Mia"},
                             {"role", "groomer"},
                             {"signedInAt", "2024-03-05T14:30:00.25Z"},
                             {"permissions", {"clients.read", "pets.read", "schedule.read", "grooming.own"}}}));
  EXPECT_EQ(invoke("session_status").value, mia.value);

  // A failed sign-in leaves the session as it was.
  EXPECT_EQ(invoke("staff_login", {{"staffId", olga_}, {"secret", "wrong horse"}}).value,
            std::string(repository::kStaffLoginMismatch));
  EXPECT_EQ(signed_in(), mia_);

  const CommandReply olga = invoke("staff_login", {{"staffId", olga_}, {"secret", "correct horse"}});
  ASSERT_TRUE(olga.ok) << olga.value;
  EXPECT_EQ(olga.value["role"], "owner_admin");
  EXPECT_EQ(olga.value["permissions"].size(), 17U);
  EXPECT_EQ(invoke("session_status").value, olga.value);

  // The status reads the permissions again: a role switched off holds none.
  execute("UPDATE roles SET is_active = 0 WHERE code = 'owner_admin'");
  EXPECT_EQ(invoke("session_status").value["permissions"], Json::array());
  execute("UPDATE roles SET is_active = 1 WHERE code = 'owner_admin'");

  EXPECT_EQ(invoke("logout").value, Json());
  EXPECT_EQ(invoke("session_status").value, Json());
}

TEST_F(StaffSessionCommandsTest, MissingArgumentsAreRefusedBeforeAnythingIsChecked) {
  EXPECT_EQ(invoke("quick_login").value, "invalid args `pin` for command `quick_login`: missing required key `pin`");
  EXPECT_EQ(invoke("staff_login", {{"staffId", olga_}}).value,
            "invalid args `secret` for command `staff_login`: missing required key `secret`");
  EXPECT_EQ(invoke("staff_login", {{"staffId", olga_}, {"secret", 4821}}).value,
            "invalid args `secret` for command `staff_login`: invalid type: expected a string");
  EXPECT_EQ(invoke("staff_login", {{"staffId", "0123456789abcdef0123456789abcdef"}, {"secret", "4821"}}).value,
            "That staff no longer exists.");
}

TEST_F(StaffSessionCommandsTest, QuickLoginPausesAfterFiveMissesInARow) {
  set_pin(mia_, "2222");
  for (int miss = 1; miss <= 5; ++miss) EXPECT_EQ(quick("9999"), kQuickMismatch) << miss;
  // Paused: even the right PIN is not checked, and nobody's count rises.
  EXPECT_EQ(quick("2222"), kQuickLoginPaused);
  EXPECT_EQ(quick("9999"), kQuickLoginPaused);
  EXPECT_EQ(signed_in(), "");

  // Like a member's lock, the pause ends by itself and returns with the next miss.
  set_now_unix_ms_for_testing(kNow + repository::kStaffLockMs);
  EXPECT_EQ(quick("9999"), kQuickMismatch);
  EXPECT_EQ(quick("2222"), kQuickLoginPaused);

  set_now_unix_ms_for_testing(kNow + 2 * repository::kStaffLockMs);
  EXPECT_TRUE(invoke("quick_login", {{"pin", "2222"}}).ok);
  for (int miss = 1; miss <= 4; ++miss) EXPECT_EQ(quick("9999"), kQuickMismatch) << miss;
  EXPECT_TRUE(invoke("quick_login", {{"pin", "2222"}}).ok);  // four misses do not pause it
  // Staff login is not paused: it has the member's own lock.
  EXPECT_EQ(invoke("staff_login", {{"staffId", mia_}, {"secret", "2222"}}).value["staffId"], mia_);
}

// Misses while the clock ran a year ahead (a flat motherboard battery), then
// the clock put right: neither the owner's lock nor the quick sign-in pause
// lasts longer than its five minutes from now.
TEST_F(StaffSessionCommandsTest, NothingSetWhileTheClockRanAheadLocksTheOwnerOutOnceItIsRight) {
  constexpr std::int64_t kYear = 365LL * 24 * 60 * 60 * 1000;
  set_pin(olga_, "1111");
  ASSERT_TRUE(repository::set_staff_password(database_file(), olga_, "correct horse"));
  set_now_unix_ms_for_testing(kNow + kYear);
  for (int miss = 1; miss <= 5; ++miss)
    EXPECT_EQ(invoke("staff_login", {{"staffId", olga_}, {"secret", "wrong horse"}}).value,
              std::string(repository::kStaffLoginMismatch));
  for (int miss = 1; miss <= 5; ++miss) EXPECT_EQ(quick("9999"), kQuickMismatch) << miss;
  EXPECT_EQ(quick("1111"), kQuickLoginPaused);

  set_now_unix_ms_for_testing(kNow);
  // The member signed in, or the sentence that refused them.
  const auto signed_in_as = [](const Json& answer) { return answer.is_object() ? answer["staffId"] : answer; };
  EXPECT_EQ(signed_in_as(quick("1111")), olga_) << "the PIN";
  EXPECT_EQ(signed_in_as(invoke("staff_login", {{"staffId", olga_}, {"secret", "correct horse"}}).value), olga_)
      << "the password";
}

TEST_F(StaffSessionCommandsTest, SecretsReachNeitherTheLogNorTheAnswers) {
  runtime::start_log(dir_ / "logs", "Tolvane", false);
  const std::vector<CommandReply> replies = {
      repository("setStaffPin", Json::array({mia_, "48a21"})),
      repository("setStaffPin", Json::array({mia_, 48213})),
      repository("setStaffPassword", Json::array({olga_, "Sesame-Street-42"})),
      invoke("staff_login", {{"staffId", olga_}, {"secret", "Sesame-Street-43"}}),
      invoke("staff_login", {{"staffId", olga_}, {"secret", "Sesame-Street-42"}}),
      invoke("quick_login", {{"pin", "77665544"}}),
  };
  runtime::stop_log();

  const std::string log = log_text();
  EXPECT_NE(log.find("repository operation setStaffPin failed"), std::string::npos) << log;
  for (const char* secret : {"48a21", "48213", "Sesame-Street", "77665544"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    for (const CommandReply& reply : replies) EXPECT_EQ(reply.value.dump().find(secret), std::string::npos) << secret;
  }
  EXPECT_TRUE(replies[4].ok);
}

}  // namespace
}  // namespace tolvane::commands
