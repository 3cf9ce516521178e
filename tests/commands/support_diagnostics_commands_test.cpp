/*
 * Checks what support_overview and service_diagnostics answer, who may ask for them, and what they
 * say when the Remote Support probe fails. Tests arrange the shop first, through stored settings,
 * a client report, an environment token or a deleted configuration row, then invoke the commands
 * and compare the JSON. The overview answers without a sign-in, while the diagnostics are refused
 * until sign_in_service_admin has run, so that call has to come before them.
 */
#include "commands/support_diagnostics_commands.h"

#include <gtest/gtest.h>

#include "commands/remote_support_commands_fixture.h"
#include "database/schema.h"
#include "support/json_keys.h"

namespace tolvane::commands {
namespace {

using testing::kServerKey;

constexpr const char* kNoStoreSentence =
    "This computer has no unlocked credential store, so Tolvane cannot save that securely. Sign in to the desktop "
    "session and try again.";

// No usable keyring: the store answers from the environment only.
class SupportDiagnosticsWithoutKeyring : public testing::RemoteSupportCommandsTest {
 protected:
  tolvane::testing::ScopedEnvironment messaging_token_{"TOLVANE_TWILIO_AUTH_TOKEN", std::nullopt};
};

TEST_F(SupportDiagnosticsWithoutKeyring, TheOverviewIsOpenToEveryoneAndTheDiagnosticsNeedServiceAdmin) {
  store_settings("support.example.com", "", kServerKey);
  client_reports("123456789");

  const CommandReply overview = invoke("support_overview");
  ASSERT_TRUE(overview.ok) << overview.value.dump();
  // Compared as a whole object, so a field added to what people see without signing in fails here
  // until it is listed.
  EXPECT_EQ(overview.value, Json::parse(R"({"applicationVersion":"0.1.0","remoteSupportState":"ready",
      "remoteSupportDetail":"Remote Support is ready.","remoteSupportDeviceId":"123456789"})"));
  EXPECT_EQ(refusal("service_diagnostics"), "Sign in to Service Admin to use this control.");
}

TEST_F(SupportDiagnosticsWithoutKeyring, DiagnosticsDescribeTheInstallationAndItsSecretStore) {
  messaging_token_.set("twilio-token-from-environment");
  sign_in_service_admin();

  const CommandReply diagnostics = invoke("service_diagnostics");
  ASSERT_TRUE(diagnostics.ok) << diagnostics.value.dump();
  // An ordered list: a key added, dropped or moved fails the comparison.
  EXPECT_EQ(tolvane::testing::keys_of(diagnostics.value),
            (std::vector<std::string>{"applicationVersion", "schemaVersion", "dataDirectory", "operatingSystem",
                                      "architecture", "remoteSupport", "secretStore", "messagingSecretPresent"}));
  EXPECT_EQ(diagnostics.value["applicationVersion"], "0.1.0");
  EXPECT_EQ(diagnostics.value["schemaVersion"], database::kNewestSchemaVersion);
  EXPECT_EQ(diagnostics.value["dataDirectory"], (dir_ / "data").string());
  EXPECT_EQ(diagnostics.value["operatingSystem"], "linux");
  EXPECT_EQ(diagnostics.value["architecture"], "x86_64");
  EXPECT_EQ(diagnostics.value["remoteSupport"]["state"], "not_configured");
  EXPECT_EQ(diagnostics.value["remoteSupport"]["clientPath"], client_.path().string());
  // The store is reported as unavailable, yet messagingSecretPresent below is true, because a
  // token in the environment counts without a store.
  EXPECT_EQ(diagnostics.value["secretStore"],
            Json::parse(R"({"backend":"Secret Service","available":false,"detail":")" + std::string(kNoStoreSentence) +
                        "\"}"));
  EXPECT_EQ(diagnostics.value["messagingSecretPresent"], true) << "the environment's token counts";
  // Searches the whole dumped reply, since the token's value must not turn up in any field; only
  // its presence is told.
  EXPECT_EQ(diagnostics.value.dump().find("twilio-token-from-environment"), std::string::npos);
}

TEST_F(SupportDiagnosticsWithoutKeyring, AFailingProbeShowsAsNotInstalledWithItsSentence) {
  // Without its configuration row the probe fails. Both commands must still answer ok, with a
  // substitute state in place of the probe's result.
  connect().exec("DELETE FROM remote_support_config");
  sign_in_service_admin();

  const CommandReply overview = invoke("support_overview");
  ASSERT_TRUE(overview.ok);
  EXPECT_EQ(overview.value["remoteSupportState"], "not_installed");
  EXPECT_EQ(overview.value["remoteSupportDetail"], "Tolvane could not record the Remote Support settings.");
  EXPECT_EQ(overview.value["remoteSupportDeviceId"], "");

  const CommandReply diagnostics = invoke("service_diagnostics");
  ASSERT_TRUE(diagnostics.ok);
  EXPECT_EQ(diagnostics.value["remoteSupport"]["state"], "not_installed");
  EXPECT_EQ(diagnostics.value["remoteSupport"]["detail"], "Tolvane could not record the Remote Support settings.");
  // The substitute has no clientPath at all, unlike the not_configured answer in the test above,
  // which carries one.
  EXPECT_FALSE(diagnostics.value["remoteSupport"].contains("clientPath"));
  EXPECT_EQ(finished_log().find("remote support request failed"), std::string::npos) << "the substitute is not logged";
}

}  // namespace
}  // namespace tolvane::commands
