#include "commands/remote_support_commands.h"

#include <gtest/gtest.h>

#include "commands/remote_support_commands_fixture.h"
#include "platform/keyring_entry.h"
#include "service/support_password.h"
#include "support/json_keys.h"
#include "support/private_keyring.h"
#include "util/clock.h"

namespace tolvane::commands {
namespace {

using testing::kServerKey;
using testing::kSignInSentence;

// Builds the save command's arguments in their object form. The values go in untrimmed, so that a
// test can pass blanks and see what the command makes of them.
Json server_config(std::string_view id_server, std::string_view relay_server, std::string_view key) {
  return Json{{"config", {{"idServer", id_server}, {"relayServer", relay_server}, {"serverKey", key}}}};
}

// Both halves are needed: the length alone would let a wrong character through, and the alphabet
// search alone would accept an empty text, in which it finds nothing to object to.
bool is_support_password(const std::string& text, std::size_t length) {
  return text.size() == length && text.find_first_not_of(service::kSupportPasswordAlphabet) == std::string::npos;
}

// Adds nothing to the shared fixture; its own name keeps these tests apart from those that write
// to a keyring. One of them expects the credential store to be unavailable, so the suite has to
// run where no unlocked keyring can be reached.
class RemoteSupportCommandsWithoutKeyring : public testing::RemoteSupportCommandsTest {};

TEST_F(RemoteSupportCommandsWithoutKeyring, EveryTechnicianCommandNeedsServiceAdminAndChangesNothingWithout) {
  // Settings and client are in working order, which leaves the missing sign-in as the reason for
  // each refusal below.
  store_settings("support.example.com", "", kServerKey);
  client_reports("123456789");
  const std::pair<const char*, Json> commands[] = {
      {"remote_support_status", Json::object()},
      {"remote_support_save_server", server_config("other.example.com", "", kServerKey)},
      {"remote_support_repair", Json::object()},
      {"remote_support_enable_unattended", Json::object()},
      {"remote_support_disable_unattended", Json::object()},
      {"remote_support_reveal_unattended", Json::object()},
      {"remote_support_install", Json::object()},
      {"service_diagnostics", Json::object()},
  };
  for (const auto& [command, args] : commands) EXPECT_EQ(refusal(command, args), kSignInSentence) << command;

  EXPECT_TRUE(client_.runs().empty());
  // The save above carried other.example.com, so a save that got through would show in this
  // column. In the same way, a probe that ran would have had a result to record in last_status.
  EXPECT_EQ(stored("id_server"), "support.example.com");
  EXPECT_EQ(stored("last_status"), "unknown");
  const std::string log = finished_log();
  EXPECT_NE(log.find("service admin request refused: service admin authorization is required"), std::string::npos);
}

TEST_F(RemoteSupportCommandsWithoutKeyring, SavingStoresTheTrimmedSettingsAndPointsTheClientAtThem) {
  sign_in_service_admin();
  client_reports("123456789");
  // Blanks, a tab and a newline surround the values; the row and the --config argument must both
  // hold them trimmed. The --get-id run that follows is the probe behind the state and deviceId of
  // the reply.
  CommandReply saved = invoke(
      "remote_support_save_server",
      server_config(" support.example.com ", "\trelay.example.com:21117\n", std::string(" ") + kServerKey + " "));
  ASSERT_TRUE(saved.ok) << saved.value.dump();
  EXPECT_EQ(stored("id_server"), "support.example.com");
  EXPECT_EQ(stored("relay_server"), "relay.example.com:21117");
  EXPECT_EQ(stored("server_key"), kServerKey);
  EXPECT_EQ(client_.runs(), (std::vector<std::string>{
                                std::string("[--config][host=support.example.com,relay=relay.example.com:21117,key=") +
                                    kServerKey + "]",
                                "[--get-id]"}));
  EXPECT_EQ(saved.value["state"], "ready");
  EXPECT_EQ(saved.value["deviceId"], "123456789");
  EXPECT_EQ(saved.value["relayServer"], "relay.example.com:21117");
  EXPECT_EQ(saved.value["serverKeyPresent"], true);
  // The page learns from serverKeyPresent that a key is stored; the key's own text must not travel
  // back with the reply.
  EXPECT_EQ(saved.value.dump().find(kServerKey), std::string::npos);

  // Sent as an array, without a relay: no relay piece.
  saved = invoke("remote_support_save_server", Json{{"config", Json::array({"203.0.113.5:21116", "", "QUJDRA=="})}});
  ASSERT_TRUE(saved.ok) << saved.value.dump();
  // Each save makes two runs, --config and then --get-id. The first save took indexes 0 and 1,
  // this one takes 2 and 3, and the repair below takes 4 and 5, which gives the total of 6.
  EXPECT_EQ(client_.runs().at(2), "[--config][host=203.0.113.5:21116,key=QUJDRA==]");
  EXPECT_EQ(stored("relay_server"), "");

  // Repair gives the client the stored settings again.
  ASSERT_TRUE(invoke("remote_support_repair").ok);
  EXPECT_EQ(client_.runs().at(4), "[--config][host=203.0.113.5:21116,key=QUJDRA==]");
  EXPECT_EQ(client_.runs().at(5), "[--get-id]");
  EXPECT_EQ(client_.runs().size(), 6u);
}

TEST_F(RemoteSupportCommandsWithoutKeyring, RefusesSettingsThatCouldAddAPieceOrLeaveTheirQuotes) {
  sign_in_service_admin();
  store_settings("support.example.com", "", kServerKey);
  struct Case {
    Json config;
    const char* sentence;
  };
  // The --config argument joins its pieces with commas, so an ID server of "x,key=QUJD" would read
  // as a host piece followed by a key piece. The quote cases matter to the install command, which
  // puts these values inside single-quoted PowerShell text; PowerShell takes the curly quotes
  // U+2019 and U+2018, spelled here as UTF-8 bytes, for single quotes too.
  const Case cases[] = {
      {server_config("x,key=QUJD", "", kServerKey),
       "Enter the ID server as a host name or IP address, with an optional :port."},
      {server_config("support.example.com", "relay.example.com,key=QUJD", kServerKey),
       "Enter the relay server as a host name or IP address, with an optional :port."},
      {server_config("support.example.com", "", "QUJD,host=evil.example"),
       "Enter the server key exactly as the support server shows it."},
      {server_config("x\xE2\x80\x99;Start-Process calc;\xE2\x80\x98", "", kServerKey),
       "Enter the ID server as a host name or IP address, with an optional :port."},
      {server_config("support.example.com", "", "QUJD' -Verb RunAs"),
       "Enter the server key exactly as the support server shows it."},
  };
  for (const auto& [config, sentence] : cases) EXPECT_EQ(refusal("remote_support_save_server", config), sentence);
  // One refused value is enough to keep the whole save from being written: the row still holds
  // what store_settings put there, though the other values in each case were acceptable.
  EXPECT_EQ(stored("id_server"), "support.example.com");
  EXPECT_EQ(stored("server_key"), kServerKey);
  EXPECT_TRUE(client_.runs().empty());

  // A value stored some other way does not reach the client either.
  store_settings("support.example.com,relay=evil.example", "", kServerKey);
  // store_settings writes the row without going through the save command, so repair has to check
  // the values itself before it builds a --config argument from them.
  EXPECT_EQ(refusal("remote_support_repair"),
            "Enter the ID server as a host name or IP address, with an optional :port.");
  EXPECT_TRUE(client_.runs().empty());

  // Arguments of the wrong shape get another kind of sentence, which names the argument, the
  // command and what is amiss. The array form has no field names to go by, so it must hold exactly
  // three strings, in the order ID server, relay server, key.
  EXPECT_EQ(refusal("remote_support_save_server", Json{{"config", {{"idServer", "a"}, {"relayServer", ""}}}}),
            "invalid args `config` for command `remote_support_save_server`: missing field `serverKey`");
  EXPECT_EQ(refusal("remote_support_save_server", Json{{"config", Json::array({"a", ""})}}),
            "invalid args `config` for command `remote_support_save_server`: invalid length 2, expected 3 strings");
  EXPECT_EQ(refusal("remote_support_save_server",
                    Json{{"config", {{"idServer", "a"}, {"relayServer", ""}, {"serverKey", 7}}}}),
            "invalid args `config` for command `remote_support_save_server`: invalid type for `serverKey`: expected a "
            "string");
}

TEST_F(RemoteSupportCommandsWithoutKeyring, SavingWithoutAClientKeepsTheSettingsAndReportsNotInstalled) {
  sign_in_service_admin();
  client_.uninstall();
  // Storing the settings is what makes a save succeed. Passing them to the client is a further
  // step whose failure is logged and shown in the reply's state, whereas repair and enable are
  // refused outright because they cannot do their work without a client.
  const CommandReply saved = invoke("remote_support_save_server", server_config("support.example.com", "", kServerKey));
  ASSERT_TRUE(saved.ok) << saved.value.dump();
  EXPECT_EQ(saved.value["state"], "not_installed");
  EXPECT_EQ(saved.value["detail"], "The Remote Support component is not installed on this computer.");
  EXPECT_EQ(stored("id_server"), "support.example.com");
  EXPECT_EQ(refusal("remote_support_repair"),
            "Remote Support is not installed on this computer yet. Service Admin can install it.");
  EXPECT_EQ(refusal("remote_support_enable_unattended"),
            "Remote Support is not installed on this computer yet. Service Admin can install it.");
  EXPECT_NE(finished_log().find("remote support configuration could not be applied yet: the remote support component "
                                "is not installed"),
            std::string::npos);
}

TEST_F(RemoteSupportCommandsWithoutKeyring, ABlankSettingClearsItAndRepairThenHasNothingToApply) {
  sign_in_service_admin();
  store_settings("support.example.com", "relay.example.com", kServerKey);
  // A key of two blanks trims to an empty text, which is stored and counts as no key. The settings
  // are then incomplete, so neither the save nor the repair runs the client, although it is
  // installed and an ID server is still stored.
  const CommandReply saved = invoke("remote_support_save_server", server_config("support.example.com", "", "  "));
  ASSERT_TRUE(saved.ok) << saved.value.dump();
  EXPECT_EQ(saved.value["state"], "not_configured");
  EXPECT_EQ(saved.value["serverKeyPresent"], false);
  EXPECT_EQ(stored("server_key"), "");
  EXPECT_EQ(refusal("remote_support_repair"), "Remote Support has not been pointed at the Tolvane support server yet.");
  EXPECT_TRUE(client_.runs().empty());
}

TEST_F(RemoteSupportCommandsWithoutKeyring, ASupportSessionNeedsNoServiceAdminAndStoresNothing) {
  store_settings("support.example.com", "", kServerKey);
  client_reports("555123456");
  const CommandReply session = invoke("remote_support_begin_session");
  ASSERT_TRUE(session.ok) << session.value.dump();
  EXPECT_EQ(tolvane::testing::keys_of(session.value), (std::vector<std::string>{"deviceId", "oneTimePassword"}));
  EXPECT_EQ(session.value["deviceId"], "555123456");
  const std::string password = session.value["oneTimePassword"];
  EXPECT_TRUE(is_support_password(password, service::kOneTimePasswordLength)) << password;
  // The code is not known in advance, so the expected run is built from the reply. The client gets
  // its password before it is asked for the device ID.
  EXPECT_EQ(client_.runs(), (std::vector<std::string>{"[--password][" + password + "]", "[--get-id]"}));

  EXPECT_EQ(stored("unattended_password_set"), "0");
  EXPECT_EQ(stored("device_id"), "");  // no probe ran
  EXPECT_EQ(service().secret_store->get(service::SecretKind::unattended_remote_support_password), std::nullopt);
  // Searching the raw bytes of the database finds the code in whatever table or column it might
  // have been written to, not just in the columns read above.
  EXPECT_EQ(database_bytes().find(password), std::string::npos);
  EXPECT_EQ(finished_log().find(password), std::string::npos);
}

// The refusals take up one obstacle after another. Without settings the client is not run at all;
// with them, a client that prints no ID fails the start; one that exits with 1 has its error
// output passed on as the reason; and a removed one gets the not-installed sentence.
TEST_F(RemoteSupportCommandsWithoutKeyring, ASupportSessionAnswersWhyItCouldNotStart) {
  client_reports("555123456");
  EXPECT_EQ(refusal("remote_support_begin_session"),
            "Remote Support has not been pointed at the Tolvane support server yet.");
  EXPECT_TRUE(client_.runs().empty());

  store_settings("support.example.com", "", kServerKey);
  client_.behave("if [ \"$1\" = --get-id ]; then echo 'not registered yet'; fi");
  EXPECT_EQ(refusal("remote_support_begin_session"),
            "Remote Support could not complete that step: no device ID was reported");
  client_.behave("echo 'the password was refused' >&2; exit 1");
  EXPECT_EQ(refusal("remote_support_begin_session"),
            "Remote Support could not complete that step: the password was refused");
  client_.uninstall();
  EXPECT_EQ(refusal("remote_support_begin_session"),
            "Remote Support is not installed on this computer yet. Service Admin can install it.");
  EXPECT_NE(finished_log().find("remote support request failed: the remote support component is not installed"),
            std::string::npos);
}

TEST_F(RemoteSupportCommandsWithoutKeyring, WithoutACredentialStoreEnablingLeavesTheClientsPasswordAndMarksNothing) {
  sign_in_service_admin();
  EXPECT_EQ(refusal("remote_support_enable_unattended"),
            "This computer has no unlocked credential store, so Tolvane cannot save that securely. Sign in to the "
            "desktop session and try again.");
  ASSERT_EQ(client_.runs().size(), 1u);
  // Just the start of the run is compared, because the refusal does not tell which password was
  // made. That run stands although the request failed, while both flags in the row stay at 0.
  EXPECT_TRUE(client_.runs()[0].starts_with("[--password]["));
  EXPECT_EQ(stored("unattended_enabled"), "0");
  EXPECT_EQ(stored("unattended_password_set"), "0");
}

// Works on a real keyring item. Its name is fixed and it lives outside the test's own directory,
// so a password left by one test would be found by the next unless it is removed.
class RemoteSupportCommandsOnKeyring : public testing::RemoteSupportCommandsTest {
 protected:
  // The keyring requirement comes before the installation is started, and the removal after it,
  // because service() supplies the store. The removal is asserted, since a leftover password would
  // make the later checks meaningless.
  void SetUp() override {
    tolvane::testing::require_private_keyring();
    RemoteSupportCommandsTest::SetUp();
    ASSERT_TRUE(service().secret_store->remove(kUnattended));
  }
  // Mirrors SetUp: the item is removed first, while the installation that supplies the store is
  // still up, and the base class is torn down afterwards.
  void TearDown() override {
    (void)service().secret_store->remove(kUnattended);
    RemoteSupportCommandsTest::TearDown();
  }

  // Reads the item through the platform layer instead of the service's secret store, so the tests
  // see what was really written under these two names. An absent item is nullopt; a failure to
  // open or read is not turned into one.
  static std::optional<std::string> keyring_item() {
    return platform::KeyringEntry::open("com.tolvane.desktop", "remote_support.unattended_password")
        .value()
        .read()
        .value();
  }

  static constexpr service::SecretKind kUnattended = service::SecretKind::unattended_remote_support_password;
};

TEST_F(RemoteSupportCommandsOnKeyring, UnattendedAccessIsTurnedOnRevealedAndTurnedOff) {
  // The clock is pinned before the sign-in because the admin session is stamped with
  // now_unix_ms(). The value is in milliseconds: 1700000000 seconds after the epoch is
  // 2023-11-14T22:13:20Z, the text the status is expected to give below.
  set_now_unix_ms_for_testing(1'700'000'000'000);
  sign_in_service_admin();
  store_settings("support.example.com", "", kServerKey);
  client_reports("123456789");

  const CommandReply enabled = invoke("remote_support_enable_unattended");
  ASSERT_TRUE(enabled.ok) << enabled.value.dump();
  const std::string password = enabled.value;
  EXPECT_TRUE(is_support_password(password, service::kUnattendedPasswordLength)) << password;
  EXPECT_EQ(client_.runs(), (std::vector<std::string>{"[--password][" + password + "]"}));
  // Reply, client and keyring must agree on one password; if they drifted apart, reveal would show
  // a password the client does not accept.
  EXPECT_EQ(keyring_item(), password);
  EXPECT_EQ(stored("unattended_enabled"), "1");
  EXPECT_EQ(stored("unattended_password_set"), "1");
  EXPECT_EQ(stored("unattended_rotated_at"), "1700000000000");

  EXPECT_EQ(invoke("remote_support_reveal_unattended").value, password);
  const CommandReply status = invoke("remote_support_status");
  EXPECT_EQ(status.value["unattendedEnabled"], true);
  EXPECT_EQ(status.value["unattendedPasswordSet"], true);
  EXPECT_EQ(status.value["unattendedRotatedAt"], "2023-11-14T22:13:20Z");

  // A second enable replaces the password everywhere.
  const std::string replaced = invoke("remote_support_enable_unattended").value;
  EXPECT_NE(replaced, password);
  EXPECT_EQ(keyring_item(), replaced);

  // Moves the clock on by 60,000 ms, one minute, so that the stamp written by disabling can be
  // told from the one written by enabling.
  set_now_unix_ms_for_testing(1'700'000'060'000);
  const CommandReply disabled = invoke("remote_support_disable_unattended");
  ASSERT_TRUE(disabled.ok) << disabled.value.dump();
  // Index 3 follows the first enable at 0, the status probe at 1 and the second enable at 2. An
  // empty password is how the client is told to drop the one it has.
  EXPECT_EQ(client_.runs().at(3), "[--password][]");
  EXPECT_EQ(keyring_item(), std::nullopt);
  EXPECT_EQ(stored("unattended_enabled"), "0");
  EXPECT_EQ(stored("unattended_password_set"), "0");
  EXPECT_EQ(stored("unattended_rotated_at"), "1700000060000");
  EXPECT_EQ(disabled.value["unattendedEnabled"], false);
  EXPECT_EQ(disabled.value["unattendedPasswordSet"], false);
  EXPECT_EQ(refusal("remote_support_reveal_unattended"),
            "Remote Support has not been pointed at the Tolvane support server yet.");
  // Gives the real clock back; the pinned time would otherwise carry over into later tests in the
  // same process.
  set_now_unix_ms_for_testing(std::nullopt);

  // Neither password reaches the log or the database.
  for (const std::string& secret : {password, replaced}) {
    EXPECT_EQ(database_bytes().find(secret), std::string::npos);
    EXPECT_EQ(finished_log().find(secret), std::string::npos);
  }
}

TEST_F(RemoteSupportCommandsOnKeyring, UnattendedAccessWorksAfterASessionAndTurningItOnOrOffWithdrawsASessionsCode) {
  sign_in_service_admin();
  store_settings("support.example.com", "", kServerKey);
  client_reports("123456789");
  const auto session_open = [this] { return invoke("remote_support_status").value["supportSessionOpen"]; };
  // Each session_open() call invokes the status command, which can add a --get-id run, so the last
  // run of all need not be a password run. The filtered list must not be empty when back() is
  // called.
  const auto last_password_run = [this] { return password_runs().back(); };

  ASSERT_TRUE(invoke("remote_support_begin_session").ok);
  // Enabling while a session is open puts the new unattended password in place of the one-time
  // code, which is why the session no longer counts as open.
  const std::string password = invoke("remote_support_enable_unattended").value;
  EXPECT_EQ(session_open(), false);

  // A session begun now ends with the stored unattended password back at the client.
  const std::string code = invoke("remote_support_begin_session").value["oneTimePassword"];
  EXPECT_EQ(last_password_run(), "[--password][" + code + "]");
  EXPECT_EQ(session_open(), true);
  ASSERT_TRUE(invoke("remote_support_end_session").ok);
  EXPECT_EQ(last_password_run(), "[--password][" + password + "]");
  EXPECT_EQ(session_open(), false);
  EXPECT_EQ(invoke("remote_support_reveal_unattended").value, password);

  ASSERT_TRUE(invoke("remote_support_begin_session").ok);
  ASSERT_TRUE(invoke("remote_support_disable_unattended").ok);
  // Ending a session restores the unattended password, but turning access off during one must
  // leave the client with an empty password, or the access just withdrawn would come back.
  EXPECT_EQ(last_password_run(), "[--password][]");
  EXPECT_EQ(session_open(), false);
}

TEST_F(RemoteSupportCommandsOnKeyring, DisablingWithoutAClientStillClearsTheStoreAndTheFlags) {
  sign_in_service_admin();
  ASSERT_TRUE(service().secret_store->set(kUnattended, "Hx7kPq2mZrTb4Wc9Yd3Fg6Jn"));
  // The flags are set directly in the row, because the enable command would need the client that
  // this test takes away.
  connect().exec("UPDATE remote_support_config SET unattended_enabled = 1, unattended_password_set = 1");
  client_.uninstall();

  const CommandReply disabled = invoke("remote_support_disable_unattended");
  ASSERT_TRUE(disabled.ok) << disabled.value.dump();
  // No server settings were stored and no client is installed. The missing settings decide the
  // state; with settings stored, a missing client gives not_installed instead.
  EXPECT_EQ(disabled.value["state"], "not_configured");
  EXPECT_EQ(keyring_item(), std::nullopt);
  EXPECT_EQ(stored("unattended_enabled"), "0");

  // The environment's password is still revealed once the store has none.
  unattended_password_.set(" from-environment ");
  // The blanks around the variable's value are trimmed. The fixture keeps the variable unset until
  // this point, so the empty store was not hidden by it earlier.
  EXPECT_EQ(invoke("remote_support_reveal_unattended").value, "from-environment");
}

}  // namespace
}  // namespace tolvane::commands
