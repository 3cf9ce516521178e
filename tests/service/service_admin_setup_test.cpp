/*
 * Checks how the first Service Admin password is set and how it is later changed. Setting up goes
 * through the password policy, the owner rule when staff sign-in is on, and a store that accepts a
 * first password once. Changing it needs an open session as well as the current password.
 * Credentials are read back from the database, while the session lives in a slot held by the
 * fixture, so the tests can show that setting up opens no session and that a change keeps one.
 */
#include "service/service_admin_setup.h"

#include <gtest/gtest.h>

#include "service/service_admin_credential.h"
#include "service/service_admin_database.h"

namespace tolvane::service {
namespace {

using testing::CredentialRow;
using testing::kNow;

constexpr const char* kFirstPassword = "correct horse battery";
constexpr const char* kNewPassword = "staple gun 42 parrot";
constexpr const char* kOwnerRequired = "Sign in as an owner or administrator to set up Service Admin on this terminal.";

class ServiceAdminSetupTest : public testing::ServiceAdminDatabase {
 protected:
  std::string provision_refusal(const char* password, const std::optional<std::string>& staff_id = std::nullopt) {
    // The view points into staff_id, which outlives the call.
    auto provisioned = provision_service_admin(database_file(), password,
                                               staff_id ? std::optional<std::string_view>(*staff_id) : std::nullopt);
    EXPECT_FALSE(provisioned) << password;
    return provisioned ? "" : provisioned.error().user_sentence();
  }

  // A staff member with one role (1 owner_admin, 2 receptionist, 3 groomer).
  std::string add_staff(const std::string& name, int role, bool active = true) {
    // Pads the name with zeros to exactly 32 characters, so "owner" becomes "owner" and 27 zeros.
    // Names must differ within their first 32 characters to give different ids.
    const std::string public_id = (name + std::string(32, '0')).substr(0, 32);
    // Both inserts go in one execute() call because last_insert_rowid() belongs to a connection,
    // and each call opens its own.
    execute("INSERT INTO staff (public_id, first_name, display_name, status, deactivated_at) VALUES ('" + public_id +
            "', '" + name + "', '" + name + "', " + (active ? "'active', NULL" : "'inactive', 1") +
            "); INSERT INTO staff_roles (staff_id, role_id) VALUES (last_insert_rowid(), " + std::to_string(role) +
            ")");
    return public_id;
  }

  ServiceAdminSessionSlot slot_;
};

TEST_F(ServiceAdminSetupTest, TheFirstPasswordIsSetOnceTrimmedAndOpensNoSession) {
  EXPECT_EQ(provision_refusal("short"), "A Service Admin password must be at least 12 characters.");
  EXPECT_TRUE(credential_row().password_hash.empty());

  ASSERT_TRUE(provision_service_admin(database_file(), "  correct horse battery  ", std::nullopt));
  const CredentialRow row = credential_row();
  EXPECT_TRUE(row.password_hash.starts_with("$argon2id$v=19$m=19456,t=2,p=1$")) << row.password_hash;
  EXPECT_EQ(row.rotated_at, kNow);
  EXPECT_FALSE(service_admin_session_active(slot_, kNow));

  EXPECT_EQ(provision_refusal("another long password"),
            "Service Admin is already set up on this terminal. Use the current password to change it.");
  // The refused second set-up must leave the very same hash, not a new one of the same form.
  EXPECT_EQ(credential_row().password_hash, row.password_hash);
  EXPECT_TRUE(verify_service_admin_password(database_file(), kFirstPassword));
}

TEST_F(ServiceAdminSetupTest, AStoredPasswordIsNeverReplacedBySettingUpAgain) {
  // Calls the store directly, beneath the checks of provision_service_admin, to show that the
  // store itself refuses a second first password. It keeps the text as given, so a short made-up
  // hash will do.
  ASSERT_TRUE(store_service_admin_password_hash(database_file(), "$argon2id$first", kNow, PasswordChange::first));
  auto again = store_service_admin_password_hash(database_file(), "$argon2id$second", kNow, PasswordChange::first);
  ASSERT_FALSE(again);
  EXPECT_TRUE(again.error().is<ServiceAdminError::AlreadyProvisioned>());
  EXPECT_EQ(credential_row().password_hash, "$argon2id$first");
}

TEST_F(ServiceAdminSetupTest, WhileSignInIsOnOnlyASignedInOwnerMaySetItUp) {
  const std::string owner = add_staff("owner", 1);
  const std::string groomer = add_staff("groomer", 3);
  const std::string desk = add_staff("desk", 2);
  const std::string former_owner = add_staff("former", 1, false);
  // From here on sign-in counts as on. Without this setting a set-up with no staff member
  // succeeds, as in the other tests.
  execute(
      "INSERT INTO settings (key, setting_group, value_json) VALUES ('security.login_enabled', 'security', 'true')");

  // In order: nobody, two active members with the wrong role, the right role on a deactivated
  // member, and an id that matches no one.
  const std::optional<std::string> refused[] = {std::nullopt, groomer, desk, former_owner, "unknown"};
  for (const auto& who : refused)
    EXPECT_EQ(provision_refusal(kFirstPassword, who), kOwnerRequired) << who.value_or("nobody");
  EXPECT_TRUE(credential_row().password_hash.empty());

  EXPECT_TRUE(provision_service_admin(database_file(), kFirstPassword, owner));
}

TEST_F(ServiceAdminSetupTest, RotationNeedsTheSessionAndTheCurrentPasswordAndKeepsTheSession) {
  ASSERT_TRUE(provision_service_admin(database_file(), kFirstPassword, std::nullopt));
  auto rotate = [&](const char* current, const char* replacement) {
    return rotate_service_admin_password(current, replacement, database_file(), slot_);
  };

  // Both passwords are good, so the closed session is the sole reason for this refusal.
  auto without_session = rotate(kFirstPassword, kNewPassword);
  ASSERT_FALSE(without_session);
  EXPECT_EQ(without_session.error().user_sentence(), "Sign in to Service Admin to use this control.");

  open_service_admin_session(slot_, kNow);
  auto plain = rotate(kFirstPassword, "aaaaaabbbbbb");
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().user_sentence(), "A Service Admin password must use a wider mix of characters.");
  auto wrong = rotate("not the password", kNewPassword);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().user_sentence(), "That Service Admin password is not correct.");
  // One, not three: neither the call without a session nor the one with a too plain replacement
  // counted as a wrong password.
  EXPECT_EQ(credential_row().failed_attempts, 1);

  // Moves on from the set-up time, so that rotated_at can be told apart from the kNow written by
  // provisioning.
  set_clock(kNow + 5'000);
  ASSERT_TRUE(rotate(kFirstPassword, kNewPassword));
  const CredentialRow row = credential_row();
  EXPECT_EQ(row.failed_attempts, 0);
  EXPECT_EQ(row.rotated_at, kNow + 5'000);
  EXPECT_EQ(row.last_authenticated_at, kNow + 5'000);
  EXPECT_TRUE(service_admin_session_active(slot_, kNow + 5'000));

  EXPECT_TRUE(verify_service_admin_password(database_file(), kNewPassword));
  EXPECT_FALSE(verify_service_admin_password(database_file(), kFirstPassword));
}

}  // namespace
}  // namespace tolvane::service
