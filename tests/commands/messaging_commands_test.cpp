/*
 * Follows a messaging auth token from the command that stores it to the request that uses it, and
 * checks that it shows up nowhere else. The fixture starts the program with the token absent from
 * both keyring and environment and with the Twilio address pointing at a local server. The test
 * then stores the token, sets up an account, sends one message and searches the collected answers,
 * the database and the log for the token.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/service_commands_fixture.h"
#include "database/connection.h"
#include "repository/messaging/twilio_stand_in.h"
#include "service/service_admin_session.h"
#include "support/private_keyring.h"
#include "support/scoped_environment.h"
#include "util/clock.h"

namespace tolvane::commands {
namespace {

constexpr const char* kSid = "AC0123456789abcdef0123456789abcdef";
constexpr const char* kToken = "keyring-tok-8d41f0";

// The program as started, with the auth token only in the keyring and a
// local server standing in for Twilio from start-up on.
class MessagingCommandsOnKeyring : public testing::ServiceCommandsTest {
 protected:
  // The keyring requirement is checked before anything touches the keyring. The removal comes
  // after the base SetUp because it needs the running service, and it clears a token that an
  // interrupted run may have left.
  void SetUp() override {
    tolvane::testing::require_private_keyring();
    ServiceCommandsTest::SetUp();
    ASSERT_TRUE(service().secret_store->remove(service::SecretKind::messaging_auth_token));
  }
  // Removes the token while the service is still there to do it, then lets the base class shut
  // down. The result is ignored, since a failed test may have stored nothing.
  void TearDown() override {
    (void)service().secret_store->remove(service::SecretKind::messaging_auth_token);
    ServiceCommandsTest::TearDown();
  }

  // The repository command's answer, which must succeed; every answer is kept.
  Json repository(std::string_view operation, const Json& args) {
    // Answers are gathered even when a call fails, so a token leaked in an error text would be
    // found by the search at the end.
    const CommandReply reply = invoke("tolvane_repository", {{"operation", operation}, {"args", args}});
    EXPECT_TRUE(reply.ok) << operation << ": " << reply.value;
    answers_ += reply.value.dump();
    return reply.value;
  }

  // The server is declared before api_root_, which takes its address. As members they are
  // constructed before SetUp runs, so the program finds both environment settings in place when it
  // starts.
  repository::testing::TwilioStandIn twilio_;
  tolvane::testing::ScopedEnvironment api_root_{"TOLVANE_TWILIO_API_ROOT", twilio_.origin()};
  tolvane::testing::ScopedEnvironment no_variable_{"TOLVANE_TWILIO_AUTH_TOKEN", std::nullopt};
  std::string answers_;
};

TEST_F(MessagingCommandsOnKeyring, TheStoredTokenReachesTwilioInTheRequestAndNowhereElse) {
  // The session is opened directly on the service state. It covers storing the token and the
  // account settings and is ended before the message is sent, so sending is shown to work without
  // it.
  service::open_service_admin_session(service().admin_session, now_unix_ms());
  // The token goes in with a space on each side, while the request checked below must carry it
  // without them. Its answer does not pass through repository(), so it is checked here to be null.
  ASSERT_EQ(invoke("messaging_set_auth_token", {{"token", std::string(" ") + kToken + " "}}).value, nullptr);
  const Json status =
      repository("saveTwilioConfiguration",
                 Json::array({{{"accountSid", kSid}, {"fromNumber", "+15550009999"}, {"enabled", true}}}));
  EXPECT_EQ(status["authTokenPresent"], true);
  EXPECT_EQ(status["activeProvider"], "Twilio");
  EXPECT_EQ(repository("getMessagingReadiness", Json::array())["mode"], "live");
  service::end_service_admin_session(service().admin_session);

  const Json client = repository(
      "createClient", Json::array({{{"firstName", "Ada"},
                                    {"lastName", "Moss"},
                                    {"primaryPhone", "(555) 010-0123"},
                                    {"address", {{"street", ""}, {"city", ""}, {"state", ""}, {"postalCode", ""}}},
                                    {"preferredContactMethod", "sms"}}}));
  // The reply has to be set before the message is sent. Its sid is what must come back as
  // providerMessageId.
  twilio_.answer(201, R"({"sid":"SM5e"})");
  const Json sent = repository(
      "sendSms",
      Json::array(
          {{{"clientId", client["id"]}, {"recipient", "555 010 0123"}, {"messageType", "custom"}, {"body", "Hi"}}}));
  EXPECT_EQ(sent["delivered"], true);
  EXPECT_EQ(sent["message"]["providerMessageId"], "SM5e");
  // Called only so that its answer joins the text searched below; a stored message could otherwise
  // leak the token unnoticed.
  repository("listMessages", Json::array());

  const auto requests = twilio_.requests();
  // A single request means that neither the setup nor the readiness check contacted Twilio. It
  // also makes reading requests[0] valid.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].authorization, repository::testing::basic_authorization(kSid, kToken));

  EXPECT_EQ(answers_.find(kToken), std::string::npos);
  EXPECT_EQ(database_bytes().find(kToken), std::string::npos);
  EXPECT_EQ(finished_log().find(kToken), std::string::npos);
}

}  // namespace
}  // namespace tolvane::commands
