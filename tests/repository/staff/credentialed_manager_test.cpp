// Staff login is never left required with nobody able to sign in. The
// outcomes of each change are shared with the demo repository
// (tests/shared_cases, "staffLogin"); these stories read back what a refusal
// left stored.
#include "repository/staff/credentialed_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "repository/fixtures/staff_database.h"

namespace tolvane::repository {
namespace {

// Both sentences come from the repository's own constants, so rewording them there does not break
// these tests.
const std::string kNeedsCredential(kRequireLoginNeedsCredentialSentence);
const std::string kKeepCredential(kKeepCredentialedManagerSentence);

class CredentialedManagerTest : public testing::StaffDatabase {
 protected:
  // Returns the raw JSON text, so a stored true reads as "true". "none" means there is no row at
  // all, which differs from a stored false.
  std::string stored_login_setting() const {
    auto connection = connect();
    auto select = connection.prepare("SELECT value_json FROM settings WHERE key='security.login_enabled'");
    return select.step() ? select.column_text(0) : "none";
  }
  std::int64_t settings_audit_rows() const {
    return count("SELECT count(*) FROM audit_log WHERE action='settings.updated'");
  }
  // "status role" of the member as stored.
  std::string standing(const std::string& staff_id) const {
    auto connection = connect();
    // The inner joins drop a member without a role, so "missing" covers that case as well as an
    // unknown id.
    auto select = connection.prepare(
        "SELECT s.status || ' ' || r.code FROM staff s JOIN staff_roles sr ON sr.staff_id=s.id "
        "JOIN roles r ON r.id=sr.role_id WHERE s.public_id=?1");
    select.bind_all(staff_id);
    return select.step() ? select.column_text(0) : "missing";
  }
  // The shop name travels with the login flag so that a test can tell whether the rest of a
  // refused save was stored.
  Json require_login(bool enabled = true) const {
    return Json::array({{{"shopName", "Suds"}, {"loginEnabled", enabled}}});
  }
};

TEST_F(CredentialedManagerTest, RequiringLoginStoresNothingUntilAnOwnerAdminCanSignIn) {
  const std::string owner = add_member("Olga", "owner_admin");
  // Neither member is enough alone: Olga has the role but no credential, Mia has a PIN but not the
  // role.
  set_pin(add_member("Mia", "groomer"), "2468");

  EXPECT_EQ(refuse("updateShopSettings", require_login()), kNeedsCredential);
  EXPECT_EQ(stored_login_setting(), "none");
  EXPECT_EQ(count("SELECT count(*) FROM shop_profile WHERE shop_name='Suds'"), 0) << "the whole save is refused";
  EXPECT_EQ(settings_audit_rows(), 0);

  // Switching it off needs nobody.
  EXPECT_EQ(run("updateShopSettings", require_login(false)).at("loginEnabled"), false);

  // A password satisfies the rule here, as a PIN does in the tests below.
  run("setStaffPassword", Json::array({owner, "groom-room-key"}));
  EXPECT_EQ(run("updateShopSettings", require_login()).at("loginEnabled"), true);
  EXPECT_EQ(stored_login_setting(), "true");
}

TEST_F(CredentialedManagerTest, WhileLoginIsRequiredTheLastOwnerAdminWhoCanSignInStays) {
  const std::string olga = add_member("Olga", "owner_admin");
  const std::string pat = add_member("Pat", "owner_admin");
  // Pat is an owner admin too but has no credential, so Olga is the only one who counts.
  set_pin(olga, "4821");
  run("updateShopSettings", require_login());

  EXPECT_EQ(refuse("setStaffActive", Json::array({olga, false})), kKeepCredential);
  // Losing the role is refused like deactivation. The last name in the same update shows that no
  // part of it is kept.
  EXPECT_EQ(refuse("updateStaff", Json::array({olga, {{"role", "receptionist"}, {"lastName", "Ames"}}})),
            kKeepCredential);
  EXPECT_EQ(standing(olga), "active owner_admin");
  EXPECT_EQ(count("SELECT count(*) FROM staff WHERE last_name='Ames'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action IN ('staff.deactivated','staff.updated')"), 0);

  // Once Pat can sign in, the very call refused above goes through, and Olga keeps her role while
  // inactive.
  set_pin(pat, "9753");
  run("setStaffActive", Json::array({olga, false}));
  EXPECT_EQ(standing(olga), "inactive owner_admin");
}

TEST_F(CredentialedManagerTest, ALoginSettingThatCannotBeReadCountsAsRequired) {
  const std::string olga = add_member("Olga", "owner_admin");
  add_member("Pat", "owner_admin");
  set_pin(olga, "4821");
  // The row is written by SQL with the JSON string "yes" where a boolean belongs. Were it taken as
  // switched off, deactivating Olga would succeed, since the rule holds only while login is
  // required.
  auto connection = connect();
  connection
      .prepare(
          "INSERT INTO settings(key,setting_group,value_json) VALUES('security.login_enabled','security',"
          "'\"yes\"')")
      .run();

  EXPECT_EQ(refuse("setStaffActive", Json::array({olga, false})), kKeepCredential);
  EXPECT_EQ(standing(olga), "active owner_admin");
}

}  // namespace
}  // namespace tolvane::repository
