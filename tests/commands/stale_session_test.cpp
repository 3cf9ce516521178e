// A staff session is only as good as the stored member behind it: a restore,
// a demo reset or reload, or a change to the member that the session did not
// make itself must not leave writes open in that member's name.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backup/restore_job.h"
#include "commands/started_application.h"
#include "repository/demo/demo_payload_fixture.h"
#include "repository/staff/staff_records.h"

namespace tolvane::commands {
namespace {

constexpr const char* kSignIn = "Please sign in before making changes.";

class StaleSessionTest : public testing::StartedApplication {
 protected:
  void SetUp() override {
    StartedApplication::SetUp();
    olga_ = add_member("Olga", "owner_admin");
    set_pin(olga_, "1111");
    require_sign_in();
  }

  void require_sign_in() const {
    execute(
        "INSERT INTO settings (key, setting_group, value_json) VALUES ('security.login_enabled', 'security', 'true') "
        "ON CONFLICT(key) DO UPDATE SET value_json = 'true'");
  }

  void quick_login(const char* pin) {
    const CommandReply reply = invoke("quick_login", {{"pin", pin}});
    ASSERT_TRUE(reply.ok) << reply.value;
  }

  // "saved", or the sentence the new client was refused with.
  std::string add_client() {
    const CommandReply reply = repository(
        "createClient", Json::array({{{"firstName", "Case"},
                                      {"lastName", "Client"},
                                      {"primaryPhone", "541-555-0101"},
                                      {"address", {{"street", ""}, {"city", ""}, {"state", ""}, {"postalCode", ""}}},
                                      {"preferredContactMethod", "sms"}}}));
    return reply.ok ? "saved" : reply.value.get<std::string>();
  }

  std::string olga_;
};

TEST_F(StaleSessionTest, ARestoreLeavesNoSessionOfAMemberTheRestoredShopDoesNotHold) {
  const CommandReply backup = invoke("create_backup");
  ASSERT_TRUE(backup.ok) << backup.value;
  const std::string archive = backup.value["path"];
  const std::string mia = add_member("Mia", "owner_admin");
  set_pin(mia, "2222");
  quick_login("2222");
  ASSERT_EQ(add_client(), "saved");

  // Restored past the command, as start-up finishing a restore would: only
  // the check against the stored member stands between Mia and the shop.
  auto restored = backup::restore_backup_archive(state_.application()->backup, archive);
  ASSERT_TRUE(restored) << restored.error().technical_text();
  EXPECT_EQ(add_client(), kSignIn);
  EXPECT_EQ(signed_in(), "");
  EXPECT_EQ(invoke("session_status").value, Json());

  // Through the command, a restore ends the session even of a member the backup holds.
  quick_login("1111");
  const CommandReply again = invoke("restore_backup", {{"archivePath", archive}});
  ASSERT_TRUE(again.ok) << again.value;
  EXPECT_EQ(signed_in(), "");
  EXPECT_EQ(invoke("session_status").value, Json());
  EXPECT_EQ(add_client(), kSignIn);
}

TEST_F(StaleSessionTest, ADemoResetOrReloadEndsTheSession) {
  const std::vector<std::pair<const char*, Json>> replacements = {
      {"resetDemoData", Json::array()},
      {"seedDemoShop", Json::array({repository::testing::demo_seed_payload()})},
  };
  for (const auto& [operation, args] : replacements) {
    SCOPED_TRACE(operation);
    // Both switch sign-in off and replace the staff, so each starts from a demo shop with a signed-in owner.
    execute("UPDATE shop_profile SET demo_mode = 1 WHERE id = 1");
    require_sign_in();
    const std::string owner = add_member("Dana", "owner_admin");
    set_pin(owner, "4444");
    quick_login("4444");

    const CommandReply replaced = repository(operation, args);
    ASSERT_TRUE(replaced.ok) << replaced.value;
    EXPECT_EQ(signed_in(), "");
    EXPECT_EQ(invoke("session_status").value, Json());
  }
}

TEST_F(StaleSessionTest, TheSessionFollowsTheStoredMembersRoleAndPlaceOnTheStaff) {
  const std::string mia = add_member("Mia", "owner_admin");
  set_pin(mia, "2222");
  quick_login("2222");

  // Mia makes herself a receptionist: the session answers the stored role, and its rights follow.
  const CommandReply demoted = repository("updateStaff", Json::array({mia, {{"role", "receptionist"}}}));
  ASSERT_TRUE(demoted.ok) << demoted.value;
  const Json status = invoke("session_status").value;
  EXPECT_EQ(status.value("staffId", ""), mia);
  EXPECT_EQ(status.value("role", ""), "receptionist");
  EXPECT_EQ(repository("setStaffPin", Json::array({olga_, "3333"})).value,
            "Your role does not have the staff.manage permission.");
  EXPECT_EQ(add_client(), "saved");

  // Deactivated by a change made below the command, which the session did
  // not see: signed out at the next look, and no write in her name.
  ASSERT_TRUE(repository::set_staff_active(database_file(), mia, false));
  EXPECT_EQ(invoke("session_status").value, Json());
  EXPECT_EQ(add_client(), kSignIn);

  // The same with the write first.
  ASSERT_TRUE(repository::set_staff_active(database_file(), mia, true));
  quick_login("2222");
  ASSERT_TRUE(repository::set_staff_active(database_file(), mia, false));
  EXPECT_EQ(add_client(), kSignIn);
  EXPECT_EQ(signed_in(), "");
}

}  // namespace
}  // namespace tolvane::commands
