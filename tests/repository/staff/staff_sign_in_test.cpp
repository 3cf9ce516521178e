/*
 * Tests the two ways of signing in: quick login, which tries a PIN against the members in turn,
 * and staff login, which checks one member's PIN and then password. Set-up gives Olga, Mia and Ray
 * a PIN each, and they are tried in that order, so the failure counts show how far a search came.
 * The clock is frozen and moved by hand to reach the ends of locks. Later tests use a pause hook
 * to change a PIN or restore another shop while an attempt is under way.
 */
#include "repository/staff/staff_sign_in.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "repository/fixtures/shop_replacement.h"
#include "repository/fixtures/staff_database.h"
#include "util/clock.h"
#include "util/password_hash.h"

namespace tolvane::repository {
namespace {

constexpr std::int64_t kNow = 1'709'649'000'000;

// These tests are about who is tried and what is recorded, not about the
// hash's strength: each secret is hashed at Argon2id's least cost, which its
// PHC string carries to every verification.
constexpr SecretHashCost kLeastCost{.iterations = 1, .memory_kib = 8, .lanes = 1};

class StaffSignInTest : public testing::StaffDatabase {
 protected:
  void SetUp() override {
    StaffDatabase::SetUp();
    // The cost has to be set before the set_pin calls, since each PIN is hashed there and its PHC
    // text keeps the cost used. TearDown clears the override, which would otherwise outlive this
    // test.
    set_secret_hash_cost_for_testing(kLeastCost);
    set_now_unix_ms_for_testing(kNow);
    olga_ = add_member("Olga", "owner_admin");
    mia_ = add_member("Mia", "groomer");
    ray_ = add_member("Ray", "receptionist");
    set_pin(olga_, "1111");
    set_pin(mia_, "2222");
    set_pin(ray_, "3333");
  }
  void TearDown() override {
    set_secret_hash_cost_for_testing(std::nullopt);
    StaffDatabase::TearDown();
  }

  // The display name of the member who signed in, or the sentence answered.
  std::string quick(std::string_view pin) const {
    // There are three outcomes: an error, a search that ran but found nobody, and a member. The
    // first two both come back as sentences.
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
  // 2222 fails on Olga first and then matches Mia. The search stops there, so Ray's count stays 0.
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
  // Two earlier misses and the four in the loop make 6, more than the five that lock a staff
  // login.
  EXPECT_EQ(failures(olga_), 6);
  EXPECT_FALSE(credentials(olga_).locked_until);
  EXPECT_EQ(quick("1111"), "Olga");
  EXPECT_EQ(failures(olga_), 0);
}

TEST_F(StaffSignInTest, LockedAndInactiveMembersAreNoQuickLoginCandidates) {
  // A lock holds while its time is later than now: at kNow + 1 Mia is passed over and the search
  // goes on to Ray, at kNow the lock has ended.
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
  // Olga's miss before the broken hash is kept. Ray, whose PIN was entered, gets no chance to
  // match, because the unreadable hash ends the search with an error.
  EXPECT_EQ(failures(olga_), 1);
  EXPECT_EQ(failures(mia_), 0);
  EXPECT_EQ(failures(ray_), 0);
  // On the staff login path it is simply no match.
  EXPECT_EQ(login(mia_, "2222"), std::string(kStaffLoginMismatch));

  // The broken hash now belongs to the first candidate, so the search ends before a miss can be
  // counted and Olga stays at 1.
  update_credentials(olga_, "UPDATE staff_credentials SET pin_hash=?2 WHERE staff_id=?1",
                     std::string("$argon2id but written by hand, not a PHC string at all"));
  EXPECT_EQ(quick("3333"), "Stored credential is unreadable: the algorithm identifier is not valid");
  EXPECT_EQ(failures(olga_), 1);
}

TEST_F(StaffSignInTest, FiveFailedStaffLoginsLockForFiveMinutesAndAnExpiredLockReturnsAtTheNextFailure) {
  for (int attempt = 1; attempt <= 4; ++attempt) EXPECT_EQ(login(mia_, "0000"), std::string(kStaffLoginMismatch));
  EXPECT_FALSE(credentials(mia_).locked_until);
  // The fifth failure sets the lock but still gets the mismatch sentence; the locked sentence
  // starts with the next try, even with the right PIN.
  EXPECT_EQ(login(mia_, "0000"), std::string(kStaffLoginMismatch));
  EXPECT_EQ(credentials(mia_).locked_until, kNow + kStaffLockMs);
  EXPECT_EQ(login(mia_, "2222"), std::string(kStaffAccountLocked));
  EXPECT_EQ(failures(mia_), 5);  // refused while locked: nothing recorded

  set_now_unix_ms_for_testing(kNow + kStaffLockMs);  // the lock has ended; the count has not
  // Since the count stayed at 5, a single further failure makes it 6 and locks again for the full
  // length, counted from the new time.
  EXPECT_EQ(login(mia_, "0000"), std::string(kStaffLoginMismatch));
  EXPECT_EQ(credentials(mia_).locked_until, kNow + 2 * kStaffLockMs);
  EXPECT_EQ(failures(mia_), 6);

  set_now_unix_ms_for_testing(kNow + 2 * kStaffLockMs);
  EXPECT_EQ(login(mia_, " 2222\t"), "Mia");
  const testing::CredentialRow row = credentials(mia_);
  // A successful staff login clears both the count and the lock, unlike a quick login, which
  // leaves the lock.
  EXPECT_EQ(row.failed_attempts, 0);
  EXPECT_FALSE(row.locked_until);
  EXPECT_EQ(row.last_login_at, kNow + 2 * kStaffLockMs);
}

// A lock ends at its time, or five minutes from now if it names a later one
// (it was set while the clock ran ahead), for both ways of signing in.
TEST_F(StaffSignInTest, NoLockHoldsLongerThanItsLengthFromNow) {
  struct Case {
    std::int64_t ends_in_ms;
    bool locked;
  };
  // One millisecond and the full length still lock; one millisecond beyond the full length does
  // not, nor does a year.
  const Case cases[] = {{1, true}, {kStaffLockMs, true}, {kStaffLockMs + 1, false}, {365LL * 24 * 3'600'000, false}};
  for (const auto& [ends_in_ms, locked] : cases) {
    SCOPED_TRACE(ends_in_ms);
    // Quick login looks for Olga and staff login checks Mia, so both get the lock in each round.
    // Writing it anew also replaces whatever the round before left.
    for (const std::string& member : {olga_, mia_})
      update_credentials(member, "UPDATE staff_credentials SET locked_until=?2 WHERE staff_id=?1", kNow + ends_in_ms);
    EXPECT_EQ(quick("1111"), locked ? std::string(kQuickLoginMismatch) : "Olga");
    EXPECT_EQ(login(mia_, "2222"), locked ? std::string(kStaffAccountLocked) : "Mia");
  }
}

TEST_F(StaffSignInTest, StaffLoginTakesThePinFirstThenThePassword) {
  run("setStaffPassword", Json::array({olga_, "correct horse"}));
  EXPECT_EQ(login(olga_, "1111"), "Olga");
  EXPECT_EQ(login(olga_, "  correct horse "), "Olga");
  EXPECT_EQ(login(olga_, "correct  horse"), std::string(kStaffLoginMismatch));
  // Mia has a PIN but no password, so Olga's password matches nothing of hers.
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

TEST_F(StaffSignInTest, ASecretChangedWhileItWasCheckedSignsNobodyInAndRecordsNothing) {
  // The hook runs after the secret was checked and before the outcome is recorded. In the staff
  // login, 2222 matched a hash that is gone by then. In the quick login Mia already has 4444, but
  // setting it again still replaces the hash because of the new salt, so even Olga's miss is not
  // recorded.
  set_sign_in_pause_for_testing([&] { set_pin(mia_, "4444"); });
  EXPECT_EQ(login(mia_, "2222"), std::string(kStaffLoginMismatch));
  EXPECT_EQ(quick("2222"), std::string(kQuickLoginMismatch));
  set_sign_in_pause_for_testing({});
  EXPECT_EQ(failures(olga_), 0);
  EXPECT_EQ(failures(mia_), 0);
  EXPECT_FALSE(credentials(mia_).last_login_at);
  EXPECT_EQ(login(mia_, "4444"), "Mia");
}

// A sign-in whose secret is being checked when a restore brings in another
// shop, whose members sit under the same row ids with other names.
struct RacedSignIn {
  const char* name;
  bool quick;  // quick login, else Mia's staff login
  std::string_view secret;
  std::string_view answer;
  // In the shop the secret was checked against:
  std::int64_t olga_failures;
  std::int64_t mia_failures;
  bool mia_signed_in;
};

class SignInRacingARestore : public StaffSignInTest, public ::testing::WithParamInterface<RacedSignIn> {
 protected:
  void TearDown() override {
    // The hook captures locals of the test, so it is removed here even when an ASSERT ends the
    // test early.
    set_sign_in_pause_for_testing({});
    StaffSignInTest::TearDown();
  }

  std::filesystem::path other_shop() const {
    const std::filesystem::path file = directory_ / "other-shop.sqlite3";
    testing::copy_shop(context_.database_file, file);
    // The copy keeps the row ids but takes new names and public ids. An outcome written by row id
    // into the wrong shop would therefore land on an existing member and show up in the counts.
    database::open_connection(file)->exec(
        "UPDATE staff SET first_name='Other '||first_name,display_name='Other '||display_name,"
        "public_id=lower(hex(randomblob(16)))");
    return file;
  }

  static std::int64_t query(const std::filesystem::path& file, std::string_view sql) {
    return database::open_connection(file)->query_int64(sql);
  }
};

TEST_P(SignInRacingARestore, IsRecordedInTheShopItCheckedAndNeverUnderARestoredRowId) {
  const RacedSignIn& race = GetParam();
  testing::ShopReplacement restore(context_.database_file, other_shop());
  bool restored_before_recording = false;
  set_sign_in_pause_for_testing([&] {
    // Starting the restore inside the hook places it between the check and the recording. If it is
    // still unfinished after 300 ms, it is taken to be waiting for the sign-in.
    restore.start();
    restored_before_recording = restore.finished_within(std::chrono::milliseconds(300));
  });
  const std::string answer = race.quick ? quick(race.secret) : login(mia_, race.secret);
  ASSERT_TRUE(restore.finished());
  EXPECT_FALSE(restored_before_recording);  // the restore waited for the attempt
  EXPECT_EQ(answer, race.answer);

  // The path now holds the restored shop. It was copied before the attempt, with no failures or
  // logins, so a hit here would come from this sign-in.
  EXPECT_EQ(query(context_.database_file,
                  "SELECT count(*) FROM staff_credentials WHERE failed_attempts<>0 OR last_login_at IS NOT NULL"),
            0);
  const std::filesystem::path& read = restore.replaced();
  // The fragment ends at the equals sign; each query puts its column before it and a quoted name
  // after it.
  constexpr std::string_view kRow = " FROM staff_credentials c JOIN staff s ON s.id=c.staff_id WHERE s.display_name=";
  EXPECT_EQ(query(read, fmt::format("SELECT c.failed_attempts{}'Olga'", kRow)), race.olga_failures);
  EXPECT_EQ(query(read, fmt::format("SELECT c.failed_attempts{}'Mia'", kRow)), race.mia_failures);
  EXPECT_EQ(query(read, fmt::format("SELECT c.last_login_at IS NOT NULL{}'Mia'", kRow)), race.mia_signed_in);
}

// Quick login passes Olga before it matches Mia, hence Olga's 1. The staff logins do not touch
// Olga: the right PIN leaves Mia at 0 and the wrong one puts her at 1. The name becomes the test's
// suffix, for which GoogleTest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(StaffSignInTest, SignInRacingARestore,
                         ::testing::Values(RacedSignIn{"QuickLogin", true, "2222", "Mia", 1, 0, true},
                                           RacedSignIn{"StaffLogin", false, "2222", "Mia", 0, 0, true},
                                           RacedSignIn{"WrongSecret", false, "0000", kStaffLoginMismatch, 0, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::repository
