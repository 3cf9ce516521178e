#include "repository/staff/staff_sign_in.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "repository/fixtures/staff_database.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

constexpr std::int64_t kNow = 1'709'649'000'000;

class StaffSignInTest : public testing::StaffDatabase {
 protected:
  void SetUp() override {
    StaffDatabase::SetUp();
    set_now_unix_ms_for_testing(kNow);
    olga_ = add_member("Olga", "owner_admin");
    mia_ = add_member("Mia", "groomer");
    ray_ = add_member("Ray", "receptionist");
    set_pin(olga_, "1111");
    set_pin(mia_, "2222");
    set_pin(ray_, "3333");
  }

  // The display name of the member who signed in, or the sentence answered.
  std::string quick(std::string_view pin) const {
    auto member = quick_login(context_.database_file, pin);
    if (!member) return repository_error_user_message(member.error());
    return *member ? (*member)->display_name : std::string(kQuickLoginMismatch);
  }
  std::string login(const std::string& staff_id, std::string_view secret) const {
    auto member = staff_login(context_.database_file, staff_id, secret);
    return member ? member->display_name : repository_error_user_message(member.error());
  }
  std::int64_t failures(const std::string& staff_id) const { return credentials(staff_id).failed_attempts; }

  std::string olga_;
  std::string mia_;
  std::string ray_;
};

TEST_F(StaffSignInTest, QuickLoginCountsAgainstTheCandidatesTriedBeforeTheMatch) {
  EXPECT_EQ(quick(" 2222 "), "Mia");
  EXPECT_EQ(failures(olga_), 1);
  EXPECT_EQ(failures(mia_), 0);
  EXPECT_EQ(failures(ray_), 0);
  EXPECT_EQ(credentials(mia_).last_login_at, kNow);

  EXPECT_EQ(quick("9999"), std::string(kQuickLoginMismatch));
  EXPECT_EQ(failures(olga_), 2);
  EXPECT_EQ(failures(mia_), 1);
  EXPECT_EQ(failures(ray_), 1);

  // Quick login never locks anybody, however often it misses.
  for (int attempt = 0; attempt < 4; ++attempt) quick("9999");
  EXPECT_EQ(failures(olga_), 6);
  EXPECT_FALSE(credentials(olga_).locked_until);
  EXPECT_EQ(quick("1111"), "Olga");
  EXPECT_EQ(failures(olga_), 0);
}

TEST_F(StaffSignInTest, LockedAndInactiveMembersAreNoQuickLoginCandidates) {
  update_credentials(mia_, "UPDATE staff_credentials SET locked_until=?2 WHERE staff_id=?1", kNow + 1);
  EXPECT_EQ(quick("2222"), std::string(kQuickLoginMismatch));
  EXPECT_EQ(failures(mia_), 0);
  EXPECT_EQ(failures(ray_), 1);
  update_credentials(mia_, "UPDATE staff_credentials SET locked_until=?2 WHERE staff_id=?1", kNow);
  EXPECT_EQ(quick("2222"), "Mia");
  EXPECT_EQ(credentials(mia_).locked_until, kNow);  // a quick login leaves the lock as it is

  run("setStaffActive", Json::array({ray_, false}));
  EXPECT_EQ(quick("3333"), std::string(kQuickLoginMismatch));
  EXPECT_EQ(login(ray_, "3333"), std::string(kStaffLoginMismatch));
  EXPECT_EQ(failures(ray_), 1);  // the inactive member's login records nothing
}

TEST_F(StaffSignInTest, AnUnreadablePinHashEndsTheSearchKeepingTheCountsBeforeIt) {
  update_credentials(mia_, "UPDATE staff_credentials SET pin_hash=?2 WHERE staff_id=?1",
                     std::string("plain text that somebody stored by mistake"));
  EXPECT_EQ(quick("3333"), "Stored credential is unreadable: the text does not begin with '$'");
  EXPECT_EQ(failures(olga_), 1);
  EXPECT_EQ(failures(mia_), 0);
  EXPECT_EQ(failures(ray_), 0);
  // On the staff login path it is simply no match.
  EXPECT_EQ(login(mia_, "2222"), std::string(kStaffLoginMismatch));

  update_credentials(olga_, "UPDATE staff_credentials SET pin_hash=?2 WHERE staff_id=?1",
                     std::string("$argon2id but written by hand, not a PHC string at all"));
  EXPECT_EQ(quick("3333"), "Stored credential is unreadable: the algorithm identifier is not valid");
  EXPECT_EQ(failures(olga_), 1);
}

TEST_F(StaffSignInTest, FiveFailedStaffLoginsLockForFiveMinutesAndAnExpiredLockReturnsAtTheNextFailure) {
  for (int attempt = 1; attempt <= 4; ++attempt) EXPECT_EQ(login(mia_, "0000"), std::string(kStaffLoginMismatch));
  EXPECT_FALSE(credentials(mia_).locked_until);
  EXPECT_EQ(login(mia_, "0000"), std::string(kStaffLoginMismatch));
  EXPECT_EQ(credentials(mia_).locked_until, kNow + kStaffLockMs);
  EXPECT_EQ(login(mia_, "2222"), std::string(kStaffAccountLocked));
  EXPECT_EQ(failures(mia_), 5);  // refused while locked: nothing recorded

  set_now_unix_ms_for_testing(kNow + kStaffLockMs);  // the lock has ended; the count has not
  EXPECT_EQ(login(mia_, "0000"), std::string(kStaffLoginMismatch));
  EXPECT_EQ(credentials(mia_).locked_until, kNow + 2 * kStaffLockMs);
  EXPECT_EQ(failures(mia_), 6);

  set_now_unix_ms_for_testing(kNow + 2 * kStaffLockMs);
  EXPECT_EQ(login(mia_, " 2222\t"), "Mia");
  const testing::CredentialRow row = credentials(mia_);
  EXPECT_EQ(row.failed_attempts, 0);
  EXPECT_FALSE(row.locked_until);
  EXPECT_EQ(row.last_login_at, kNow + 2 * kStaffLockMs);
}

TEST_F(StaffSignInTest, StaffLoginTakesThePinFirstThenThePassword) {
  run("setStaffPassword", Json::array({olga_, "correct horse"}));
  EXPECT_EQ(login(olga_, "1111"), "Olga");
  EXPECT_EQ(login(olga_, "  correct horse "), "Olga");
  EXPECT_EQ(login(olga_, "correct  horse"), std::string(kStaffLoginMismatch));
  EXPECT_EQ(login(mia_, "correct horse"), std::string(kStaffLoginMismatch));
  EXPECT_EQ(login("0123456789abcdef0123456789abcdef", "1111"), "That staff no longer exists.");
}

TEST_F(StaffSignInTest, AMemberWithoutSecretsFailsAndGetsACredentialRow) {
  const std::string pat = add_member("Pat", "groomer");
  EXPECT_EQ(login(pat, "anything"), std::string(kStaffLoginMismatch));
  const testing::CredentialRow row = credentials(pat);
  EXPECT_EQ(row.failed_attempts, 1);
  EXPECT_FALSE(row.pin_hash);
  EXPECT_FALSE(row.locked_until);
}

}  // namespace
}  // namespace tolvane::repository
