/*
 * Checks how the Twilio settings, the enabled switch and an auth token from the environment
 * together decide between test and live mode. Settings go in through saveTwilioConfiguration, or
 * straight into the table for rows that it would refuse, and come back through getMessagingStatus
 * and getMessagingReadiness. The status names one missing piece at a time: the Account SID, then
 * the sender, then the token. A save sends only what changes, so the steps within a test build on
 * each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "repository/fixtures/client_database.h"
#include "support/scoped_environment.h"

namespace tolvane::repository {
namespace {

constexpr const char* kStatusSid = "AC0123456789abcdef0123456789abcdef";
// The same sentence serves as a refusal when switching on and as the status detail of saved
// settings.
constexpr const char* kTokenSentence =
    "Save the messaging auth token in Service Admin, or set the TOLVANE_TWILIO_AUTH_TOKEN environment variable on "
    "this computer.";

// No keyring is reachable: the auth token can come only from the environment.
class MessagingStatusWithoutKeyring : public ::testing::Test {
 protected:
  Json status() { return db_.ok("getMessagingStatus", Json::array()); }
  Json readiness() { return db_.ok("getMessagingReadiness", Json::array()); }
  Json save(const Json& input) { return db_.ok("saveTwilioConfiguration", Json::array({input})); }
  std::string refusal(const Json& input) { return db_.sentence("saveTwilioConfiguration", Json::array({input})); }
  // Goes around the checks of saveTwilioConfiguration, to set up rows that it would not write. It
  // is an UPDATE, so it relies on the twilio row being there already, even in a fresh database.
  void store_row(std::string_view configuration_json, bool enabled, std::string_view secret_reference) {
    db_.connect()
        .prepare(
            "UPDATE integration_credentials SET configuration_json=?1,is_enabled=?2,secret_reference=?3 "
            "WHERE provider='twilio'")
        .bind_all(configuration_json, enabled, secret_reference)
        .run();
  }

  testing::ClientDatabase db_;
  // Unsets the variable for each test, so a token in the environment of the computer running the
  // tests can't change the results. Tests that need a token set it through this member.
  tolvane::testing::ScopedEnvironment token_{"TOLVANE_TWILIO_AUTH_TOKEN", std::nullopt};
};

TEST_F(MessagingStatusWithoutKeyring, AFreshShopIsInTestModeAndNamesTheMissingAccountSid) {
  EXPECT_EQ(readiness().dump(),
            R"({"ready":true,"mode":"test","detail":"Tolvane text messaging is in setup mode. Messages are recorded )"
            R"(here but are not delivered yet","requiresNetwork":false})");
  EXPECT_EQ(status().dump(),
            R"({"activeProvider":"Tolvane Test Provider","twilioEnabled":false,"twilioConfigured":false,)"
            R"("twilioStatusDetail":"Add your Twilio Account SID in Settings › Messages.",)"
            R"("authTokenVariable":"TOLVANE_TWILIO_AUTH_TOKEN","authTokenPresent":false})");
}

TEST_F(MessagingStatusWithoutKeyring, AccountSidsAreAcAndThirtyTwoHexadecimalCharacters) {
  // Each entry breaks one rule: a lower-case prefix, a text shorter than the prefix, 31 and 33
  // characters after "AC" instead of 32, the letter g, which is not hexadecimal, and slashes and
  // dots.
  const struct {
    const char* sid;
    const char* sentence;
  } refused[] = {
      {"ac0123456789abcdef0123456789abcdef", "A Twilio Account SID starts with “AC”."},
      {"A", "A Twilio Account SID starts with “AC”."},
      {"AC0123456789abcdef0123456789abcde", "A Twilio Account SID is “AC” followed by 32 hexadecimal characters."},
      {"AC0123456789abcdef0123456789abcdeff", "A Twilio Account SID is “AC” followed by 32 hexadecimal characters."},
      {"AC0123456789abcdef0123456789abcdeg", "A Twilio Account SID is “AC” followed by 32 hexadecimal characters."},
      {"AC0123456789abcdef/../../Calls.json", "A Twilio Account SID is “AC” followed by 32 hexadecimal characters."},
  };
  for (const auto& [sid, sentence] : refused) EXPECT_EQ(refusal({{"accountSid", sid}}), sentence) << sid;

  const Json saved = save({{"accountSid", std::string("  ") + kStatusSid + " "}});
  // The answer shows only the first six characters of the SID as a hint.
  EXPECT_EQ(saved["accountSidHint"], "AC0123…");
  EXPECT_EQ(saved["twilioStatusDetail"],
            "Add a Twilio sender phone number or Messaging Service SID in Settings › Messages.");
  // A blank SID is no error: it clears the stored one, and the hint goes with it.
  EXPECT_FALSE(save({{"accountSid", " "}}).contains("accountSidHint"));

  // A SID stored some other way is not used for sending either.
  store_row(R"({"accountSid":"AC12/../x","fromNumber":"+15550009999"})", false, "TOLVANE_TWILIO_AUTH_TOKEN");
  // The row has a sender but neither a well-formed SID nor a token, and the SID is what gets
  // reported. The form is thus checked when the settings are read as well as when they are saved.
  EXPECT_EQ(status()["twilioStatusDetail"], "A Twilio Account SID is “AC” followed by 32 hexadecimal characters.");
}

TEST_F(MessagingStatusWithoutKeyring, SwitchingOnNeedsAWholeConfigurationWhileSwitchedOffSettingsAreSavedAsTheyAre) {
  const Json complete_but_token = {{"accountSid", kStatusSid}, {"fromNumber", "+15550009999"}, {"enabled", true}};
  EXPECT_EQ(refusal(complete_but_token), kTokenSentence);
  // A refused save leaves no audit row, so the first row read at the end of this test belongs to
  // the switched-off save.
  EXPECT_EQ(db_.count("SELECT count(*) FROM audit_log"), 0);

  Json switched_off = complete_but_token;
  switched_off["enabled"] = false;
  // The same settings are accepted once they are switched off; what is still missing moves from
  // the refusal into the status detail.
  const Json saved = save(switched_off);
  EXPECT_EQ(saved["twilioStatusDetail"], kTokenSentence);
  EXPECT_EQ(saved["fromNumber"], "+15550009999");
  EXPECT_EQ(readiness()["mode"], "test");

  // Spaces around the value do not keep it from counting as a token.
  token_.set("  tok-3141  ");
  EXPECT_EQ(status()["twilioStatusDetail"], "Twilio is configured. Turn it on to send live text messages.");
  // Sends the switch alone; the SID and number come from the save before, and the token from the
  // environment.
  const Json live = save({{"enabled", true}});
  EXPECT_EQ(live["activeProvider"], "Twilio");
  EXPECT_EQ(live["twilioStatusDetail"], "Twilio is configured and sending live text messages.");
  EXPECT_EQ(live["authTokenPresent"], true);
  EXPECT_EQ(readiness().dump(),
            R"({"ready":true,"mode":"live","detail":"Tolvane text messaging is active.","requiresNetwork":true})");

  // Without its token the live settings fall back to test mode; nothing is refused.
  token_.set(std::nullopt);
  // Only the mode changes: the row read below still has is_enabled at 1, so the mode is worked out
  // from the row and the token together at each call.
  EXPECT_EQ(readiness()["mode"], "test");
  EXPECT_EQ(status()["activeProvider"], "Tolvane Test Provider");

  auto connection = db_.connect();
  auto row = connection.prepare(
      "SELECT configuration_json,is_enabled,secret_reference,display_name FROM integration_credentials");
  ASSERT_TRUE(row.step());
  // All three keys are stored, with an empty text for the service that was never sent. The token
  // is not among them; the row holds just the name of its variable.
  EXPECT_EQ(row.column_text(0), std::string(R"({"accountSid":")") + kStatusSid +
                                    R"(","fromNumber":"+15550009999","messagingServiceSid":""})");
  EXPECT_EQ(row.column_int64(1), 1);
  EXPECT_EQ(row.column_text(2), "TOLVANE_TWILIO_AUTH_TOKEN");
  EXPECT_EQ(row.column_text(3), "Twilio SMS");
  EXPECT_FALSE(row.step());
  auto audit = connection.prepare(
      "SELECT action,entity_type,entity_id,entity_public_id,summary,after_json FROM audit_log ORDER BY id");
  ASSERT_TRUE(audit.step());
  EXPECT_EQ(audit.column_text(0), "messaging.provider_configured");
  EXPECT_EQ(audit.column_text(1), "integration_credential");
  EXPECT_EQ(audit.column_int64(2), 0);
  EXPECT_EQ(audit.column_text(3), "twilio");
  EXPECT_EQ(audit.column_text(4), "Twilio SMS configuration updated");
  // From the first, switched-off save. The audit text says whether there is a sender but gives
  // neither the number nor the SID.
  EXPECT_EQ(audit.column_text(5), R"({"enabled":false,"hasSender":true})");
}

TEST_F(MessagingStatusWithoutKeyring, TheMessagingServiceWinsOverTheFromNumberAndEitherIsASender) {
  token_.set("tok-3141");
  // No number has been saved yet, so the messaging service alone has to count as the sender. Its
  // SID is trimmed.
  save({{"accountSid", kStatusSid}, {"messagingServiceSid", " MG0001 "}});
  EXPECT_EQ(status()["twilioConfigured"], true);
  const Json both = save({{"fromNumber", "+15550009999"}});
  EXPECT_EQ(both["messagingServiceSid"], "MG0001");
  EXPECT_EQ(both["fromNumber"], "+15550009999");
  // A blank text removes the service, and the number saved before is enough to stay configured.
  EXPECT_EQ(save({{"messagingServiceSid", " "}})["twilioConfigured"], true);
  const Json neither = save({{"fromNumber", ""}});
  EXPECT_EQ(neither["twilioStatusDetail"],
            "Add a Twilio sender phone number or Messaging Service SID in Settings › Messages.");
  // Empty settings are left out of the answer instead of being sent as empty texts.
  EXPECT_FALSE(neither.contains("fromNumber"));
  EXPECT_FALSE(neither.contains("messagingServiceSid"));
}

TEST_F(MessagingStatusWithoutKeyring, TheTokenComesOnlyFromItsOwnVariable) {
  EXPECT_EQ(refusal({{"authTokenVariable", "MY TOKEN"}}), "An environment variable name cannot contain spaces.");
  // A no-break space (U+00A0) counts as a space too.
  EXPECT_EQ(refusal({{"authTokenVariable", "TWILIO\u00a0TOKEN"}}),
            "An environment variable name cannot contain spaces.");
  // A well-formed name is still refused unless it is the one variable meant for this token.
  EXPECT_EQ(refusal({{"authTokenVariable", "HOME"}}),
            "Tolvane reads the Twilio auth token only from the TOLVANE_TWILIO_AUTH_TOKEN environment variable.");
  EXPECT_EQ(save({{"authTokenVariable", " TOLVANE_TWILIO_AUTH_TOKEN "}})["authTokenVariable"],
            "TOLVANE_TWILIO_AUTH_TOKEN");

  // A row naming another variable, written before this rule, does not make that variable's value a token.
  tolvane::testing::ScopedEnvironment other("TOLVANE_OTHER_SECRET", "not-for-twilio");
  // The row is enabled and complete, and the variable it names has a value, so following that name
  // would report a token as present.
  store_row(std::string(R"({"accountSid":")") + kStatusSid + R"(","fromNumber":"+15550009999"})", true,
            "TOLVANE_OTHER_SECRET");
  const Json current = status();
  EXPECT_EQ(current["authTokenVariable"], "TOLVANE_TWILIO_AUTH_TOKEN");
  EXPECT_EQ(current["authTokenPresent"], false);
  EXPECT_EQ(current["twilioStatusDetail"], kTokenSentence);
}

TEST_F(MessagingStatusWithoutKeyring, ABrokenRowReadsAsEmptySettings) {
  store_row("{}", true, "TOLVANE_TWILIO_AUTH_TOKEN");
  // The check constraint must be off for the column to take a text that is not JSON. The setting
  // holds for one connection only, so it goes in the same exec as the UPDATE.
  db_.connect().exec(
      "PRAGMA ignore_check_constraints=1; UPDATE integration_credentials SET configuration_json='{not json';");
  const Json current = status();
  // The switch has a column of its own and survives the unreadable JSON. Without a SID the mode is
  // test all the same.
  EXPECT_EQ(current["twilioEnabled"], true);
  EXPECT_EQ(current["twilioStatusDetail"], "Add your Twilio Account SID in Settings › Messages.");
  EXPECT_EQ(readiness()["mode"], "test");
}

}  // namespace
}  // namespace tolvane::repository
