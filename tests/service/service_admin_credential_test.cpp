/*
 * Checks how a Service Admin password attempt is judged and what it leaves in the credential row
 * of a migrated database. A test stores the suite's shared hash, moves the stopped clock by hand,
 * tries a password, then reads the row back to see the count, the lock and the last sign-in. Time
 * passes through set_clock alone, so lock ends can be compared to the millisecond. The minutes
 * calculation is also tested by itself, without a database.
 */
#include "service/service_admin_credential.h"

#include <gtest/gtest.h>

#include "service/service_admin_database.h"
#include "util/password_hash.h"

namespace tolvane::service {
namespace {

using testing::CredentialRow;
using testing::kNow;

constexpr const char* kPassword = "correct horse battery";
// The lock lasts 900,000 ms, which is 15 minutes, yet the sentence says 16: whole minutes are
// counted and one is added, so 900,000 / 60,000 + 1 = 16.
constexpr const char* kLockedFor16 = "Too many incorrect attempts. Service Admin is locked for 16 more minute(s).";

class ServiceAdminCredentialTest : public testing::ServiceAdminDatabase {
 protected:
  // One hash for the whole suite: Argon2id is slow on purpose.
  static void SetUpTestSuite() { stored_hash_ = new std::string(hash_secret_phc(kPassword).value()); }
  static void TearDownTestSuite() { delete stored_hash_; }

  // Needs a row without a password, because PasswordChange::first refuses to replace one. A failed
  // ASSERT here leaves this helper, not the test that called it.
  void set_up_password() const {
    ASSERT_TRUE(store_service_admin_password_hash(database_file(), *stored_hash_, kNow - 1, PasswordChange::first));
  }

  // Makes a real attempt, so each call can raise the count or set a lock. An accepted password is
  // reported as a failure and gives an empty string, which matches none of the expected sentences.
  std::string refusal(const char* password) const {
    auto verified = verify_service_admin_password(database_file(), password);
    EXPECT_FALSE(verified) << password;
    return verified ? "" : verified.error().user_sentence();
  }

  static inline std::string* stored_hash_ = nullptr;
};

TEST_F(ServiceAdminCredentialTest, FiveWrongPasswordsLockForSixteenMinutesAndOnlyASuccessClearsTheCount) {
  set_up_password();
  for (int attempt = 1; attempt <= 4; ++attempt) {
    EXPECT_EQ(refusal("wrong password!"), "That Service Admin password is not correct.");
    EXPECT_EQ(credential_row().failed_attempts, attempt);
    EXPECT_EQ(credential_row().locked_until, std::nullopt);
  }
  EXPECT_EQ(refusal("wrong password!"), kLockedFor16);
  EXPECT_EQ(credential_row().failed_attempts, 5);
  // The lock runs from the moment of the fifth failure, not from the first.
  EXPECT_EQ(credential_row().locked_until, kNow + 900'000);

  // During the lock even the right password is refused, and nothing changes.
  set_clock(kNow + 899'999);
  EXPECT_EQ(refusal(kPassword), "Too many incorrect attempts. Service Admin is locked for 1 more minute(s).");
  EXPECT_EQ(credential_row().failed_attempts, 5);
  EXPECT_EQ(credential_row().locked_until, kNow + 900'000);

  // Once it has run out, the count still stands: one more wrong password locks again.
  set_clock(kNow + 900'000);
  // locked_until is the first moment at which an attempt is judged again. The count goes from 5 to
  // 6, still at or above the limit, so a new 900,000 ms starts here and ends at kNow + 1,800,000.
  EXPECT_EQ(refusal("wrong password!"), kLockedFor16);
  EXPECT_EQ(credential_row().failed_attempts, 6);
  EXPECT_EQ(credential_row().locked_until, kNow + 1'800'000);

  set_clock(kNow + 1'800'000);
  // The blanks around the password are trimmed before it is compared with the hash.
  ASSERT_TRUE(verify_service_admin_password(database_file(), "  correct horse battery\t"));
  const CredentialRow row = credential_row();
  EXPECT_EQ(row.failed_attempts, 0);
  EXPECT_EQ(row.locked_until, std::nullopt);
  EXPECT_EQ(row.last_authenticated_at, kNow + 1'800'000);
}

TEST_F(ServiceAdminCredentialTest, ALockSetWhileTheClockRanAYearAheadIsOverOnTheRightClock) {
  set_up_password();
  // The LL suffix makes the product 64 bits wide: a year is 31,536,000,000 ms, too much for a
  // 32-bit int.
  set_clock(kNow + 365LL * 24 * 3'600'000);
  for (int attempt = 1; attempt <= 5; ++attempt) (void)refusal("wrong password!");
  ASSERT_EQ(credential_row().locked_until, kNow + 365LL * 24 * 3'600'000 + 900'000);

  set_clock(kNow);
  // Seen from kNow the lock has a year and 15 minutes left. That is more than the 900,000 ms a
  // lock can last, so it does not hold, and the success then clears it.
  ASSERT_TRUE(verify_service_admin_password(database_file(), kPassword));
  EXPECT_EQ(credential_row().locked_until, std::nullopt);
}

TEST(ServiceAdminLock, MinutesLeftRoundUpToTheNextWholeMinute) {
  struct Case {
    std::optional<std::int64_t> left_ms;
    std::int64_t minutes;
  };
  // A lock further ahead than it lasts was set while the clock ran ahead: none.
  const Case cases[] = {{std::nullopt, 0}, {0, 0},      {-1, 0},       {1, 1},
                        {59'999, 1},       {60'000, 2}, {900'000, 16}, {900'001, 0}};
  for (const auto& [left_ms, minutes] : cases) {
    const auto locked_until = left_ms ? std::optional(kNow + *left_ms) : std::nullopt;
    EXPECT_EQ(service_admin_lock_minutes(locked_until, kNow), minutes) << left_ms.value_or(-999);
  }
}

TEST_F(ServiceAdminCredentialTest, NothingIsCountedBeforeSetUpOrAgainstAnUnreadableHash) {
  EXPECT_EQ(refusal(kPassword), "Service Admin has not been set up on this terminal yet.");
  // Text that cannot be parsed as a hash is a fault of the stored data, not a wrong guess, so it
  // must not bring the terminal closer to a lock.
  execute("UPDATE service_admin_credential SET password_hash = 'not a phc string' WHERE id = 1");
  auto verified = verify_service_admin_password(database_file(), kPassword);
  ASSERT_FALSE(verified);
  EXPECT_TRUE(verified.error().is<ServiceAdminError::Credential>());
  EXPECT_EQ(verified.error().user_sentence(), "Tolvane could not complete that Service Admin request.");
  EXPECT_EQ(credential_row().failed_attempts, 0);
}

TEST_F(ServiceAdminCredentialTest, AMissingRowIsADatabaseFailure) {
  execute("DELETE FROM service_admin_credential");
  // has_value() reduces the three results to bools so that one list can hold them.
  for (auto failed : {read_service_admin_credential_status(database_file()).has_value(),
                      record_service_admin_success(database_file(), kNow).has_value(),
                      record_service_admin_failure(database_file(), 1, std::nullopt, kNow).has_value()})
    EXPECT_FALSE(failed);
  auto verified = verify_service_admin_password(database_file(), kPassword);
  ASSERT_FALSE(verified);
  EXPECT_TRUE(verified.error().is<ServiceAdminError::Database>());
  EXPECT_EQ(verified.error().user_sentence(), "Tolvane could not complete that Service Admin request.");
}

}  // namespace
}  // namespace tolvane::service
