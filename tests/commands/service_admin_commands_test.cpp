/*
 * Runs the Service Admin commands by name through the router, on an installation started in a
 * temporary directory. The first test is one long sequence in which each step relies on the state
 * the earlier ones left: password set, session opened, password changed, session closed. The
 * second turns staff sign-in on and sends the same provisioning request without and then with an
 * owner's session. Both read the log last, because fetching it also stops it.
 */
#include "commands/service_admin_commands.h"

#include <gtest/gtest.h>

#include "commands/service_commands_fixture.h"
#include "database/connection.h"

namespace tolvane::commands {
namespace {

constexpr const char* kFirstPassword = "Tolvane-Secret-7781";
constexpr const char* kWrongPassword = "wrong-password-1";
constexpr const char* kNewPassword = "Another-Secret-9902";
constexpr const char* kServiceAdminRequired = "Sign in to Service Admin to use this control.";

using ServiceAdminCommands = testing::ServiceCommandsTest;

TEST_F(ServiceAdminCommands, ATechnicianSetsUpSignsInChangesThePasswordAndSignsOut) {
  // Collects the replies passed through `answer`, so the end of the test can search them for
  // secrets; those fetched with `refusal` or `invoke` are not in it.
  std::vector<Json> answers;
  auto answer = [&](std::string_view command, const Json& args = Json::object()) {
    const CommandReply reply = invoke(command, args);
    answers.push_back(reply.value);
    EXPECT_TRUE(reply.ok) << command << ": " << reply.value.dump();
    return reply.value;
  };

  EXPECT_EQ(answer("service_admin_status").at("provisioned"), false);
  // The spaces around the password must not count: the sign-in below gives it without them and has
  // to succeed.
  EXPECT_EQ(answer("service_admin_provision", {{"password", std::string("  ") + kFirstPassword + " "}}), nullptr);
  EXPECT_EQ(refusal("service_admin_login", {{"password", kWrongPassword}}),
            "That Service Admin password is not correct.");

  const Json signed_in = answer("service_admin_login", {{"password", kFirstPassword}});
  EXPECT_EQ(signed_in.at("authenticated"), true);
  // One wrong password came just before, so 0 here means the successful sign-in does not report
  // that miss.
  EXPECT_EQ(signed_in.at("failedAttempts"), 0);
  EXPECT_TRUE(signed_in.contains("sessionExpiresAt"));
  EXPECT_TRUE(signed_in.contains("lastAuthenticatedAt"));

  // The session opens the messaging configuration to the repository command.
  const Json messaging = {{"operation", "getMessagingStatus"}, {"args", Json::array()}};
  // Only the sign-in refusal is ruled out; whether the operation itself succeeds is not checked.
  EXPECT_NE(invoke("tolvane_repository", messaging).value, kServiceAdminRequired);

  EXPECT_EQ(
      answer("service_admin_rotate_password", {{"currentPassword", kFirstPassword}, {"newPassword", kNewPassword}}),
      nullptr);
  EXPECT_EQ(answer("service_admin_status").at("authenticated"), true);
  EXPECT_EQ(answer("service_admin_logout"), nullptr);
  // Signing out with no session open is answered like the first time, not refused.
  EXPECT_EQ(answer("service_admin_logout"), nullptr);
  EXPECT_EQ(answer("service_admin_status").at("authenticated"), false);

  EXPECT_EQ(invoke("tolvane_repository", messaging).value, kServiceAdminRequired);
  // The current password given is the right one, so only the missing session can cause this
  // refusal.
  EXPECT_EQ(
      refusal("service_admin_rotate_password", {{"currentPassword", kNewPassword}, {"newPassword", kFirstPassword}}),
      kServiceAdminRequired);

  // Refusals are logged, a wrong password is not, and no password is kept anywhere but as its hash.
  const std::string log = finished_log();
  EXPECT_NE(log.find("[tolvane_lib::commands::service][INFO] service admin request refused: service admin "
                     "authorization is required\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("incorrect service admin password"), std::string::npos);
  // Includes the write-ahead log, since SQLite may not yet have copied recent commits into the
  // main file.
  const std::string stored = database_bytes();
  for (const char* password : {kFirstPassword, kWrongPassword, kNewPassword}) {
    EXPECT_EQ(log.find(password), std::string::npos) << password;
    EXPECT_EQ(stored.find(password), std::string::npos) << password;
    for (const Json& reply : answers) EXPECT_EQ(reply.dump().find(password), std::string::npos) << password;
  }
  // An encoded Argon2id hash starts with this marker, so the replies must not carry the hash
  // either.
  for (const Json& reply : answers) EXPECT_EQ(reply.dump().find("$argon2id$"), std::string::npos);
}

TEST_F(ServiceAdminCommands, WhileStaffSignInIsOnTheSignedInOwnerSetsItUp) {
  auto connection = database::open_connection(database_file()).value();
  // The order matters: `last_insert_rowid()` must still refer to the staff row when the role is
  // attached.
  connection.exec(
      "INSERT INTO settings (key, setting_group, value_json) VALUES ('security.login_enabled', 'security', 'true');"
      "INSERT INTO staff (public_id, first_name, display_name) VALUES ('0123456789abcdef0123456789abcdef', 'Ana', "
      "'Ana');"
      "INSERT INTO staff_roles (staff_id, role_id) VALUES (last_insert_rowid(), 1);");

  const Json provision = {{"password", kFirstPassword}};
  EXPECT_EQ(refusal("service_admin_provision", provision),
            "Sign in as an owner or administrator to set up Service Admin on this terminal.");
  {
    // The lock ends with this block, before `invoke` waits for a reply: a command needing the same
    // mutex would otherwise never answer.
    std::lock_guard lock(state_.session()->mutex);
    state_.session()->session = runtime::StaffSession{"0123456789abcdef0123456789abcdef", "Ana", "owner_admin", ""};
  }
  EXPECT_EQ(invoke("service_admin_provision", provision).value, nullptr);
  EXPECT_EQ(invoke("service_admin_status").value.at("provisioned"), true);
  EXPECT_NE(finished_log().find("service admin request refused: setting up service admin needs a signed-in owner"),
            std::string::npos);
}

}  // namespace
}  // namespace tolvane::commands
