/*
 * Checks who may store the messaging token, what exactly lands in the system keyring, and what
 * happens when there is no keyring to use. One fixture needs a private keyring and begins and ends
 * with the token removed; the other uses the plain service setup. Since the secret store can also
 * answer from an environment variable, the keyring entry is read directly wherever the difference
 * matters.
 */
#include "commands/messaging_token_command.h"

#include <gtest/gtest.h>

#include "commands/service_commands_fixture.h"
#include "database/connection.h"
#include "platform/keyring_entry.h"
#include "support/private_keyring.h"
#include "support/scoped_environment.h"
#include "util/clock.h"

namespace tolvane::commands {
namespace {

constexpr service::SecretKind kTokenKind = service::SecretKind::messaging_auth_token;

class MessagingTokenOnKeyring : public testing::ServiceCommandsTest {
 protected:
  // The order is fixed: the keyring requirement comes before any access to it, and the removal
  // needs the store that the base SetUp brings up.
  void SetUp() override {
    tolvane::testing::require_private_keyring();
    ServiceCommandsTest::SetUp();
    ASSERT_TRUE(store().remove(kTokenKind));
  }
  void TearDown() override {
    (void)store().remove(kTokenKind);
    ServiceCommandsTest::TearDown();
  }

  service::SecretStore& store() { return *service().secret_store; }
  // Opens the session on the service state itself, without going through a sign-in command, so the
  // tests need no admin credentials.
  void sign_in_service_admin() { service::open_service_admin_session(service().admin_session, now_unix_ms()); }

  tolvane::testing::ScopedEnvironment variable_{"TOLVANE_TWILIO_AUTH_TOKEN", std::nullopt};
};

TEST_F(MessagingTokenOnKeyring, AServiceAdminStoresTheTrimmedTokenAndABlankOneClearsIt) {
  // A token is put in place first so that the refused call has something to overwrite; reading it
  // back unchanged shows that the refusal came before the write.
  ASSERT_TRUE(store().set(kTokenKind, "token-before"));
  EXPECT_EQ(refusal("messaging_set_auth_token", {{"token", "twilio-new-4417"}}),
            "Sign in to Service Admin to use this control.");
  EXPECT_EQ(store().get(kTokenKind), "token-before");

  sign_in_service_admin();
  // Both the leading spaces and the trailing newline, as a pasted token may have, are trimmed
  // before storing.
  EXPECT_EQ(invoke("messaging_set_auth_token", {{"token", "  twilio-new-4417\n"}}).value, nullptr);
  EXPECT_EQ(platform::KeyringEntry::open("com.tolvane.desktop", "messaging.auth_token").value().read().value(),
            "twilio-new-4417");

  // Set before the token is cleared, so that the two sources can be told apart: the keyring entry
  // reads as empty while the store still answers, now from the variable. Clearing the stored token
  // therefore does not turn off one given by the environment.
  variable_.set("token-from-environment");
  EXPECT_EQ(invoke("messaging_set_auth_token", {{"token", " \t "}}).value, nullptr);
  EXPECT_EQ(platform::KeyringEntry::open("com.tolvane.desktop", "messaging.auth_token").value().read().value(),
            std::nullopt);
  EXPECT_EQ(store().get(kTokenKind), "token-from-environment");

  // Only the refusal reaches the log; the token reaches neither it nor the database.
  const std::string log = finished_log();
  EXPECT_NE(log.find("service admin request refused: service admin authorization is required"), std::string::npos);
  // Looks for the replaced token as well as the new one, since an overwrite could leave the old
  // value behind in a log line or a database page.
  for (const char* token : {"token-before", "twilio-new-4417"}) {
    EXPECT_EQ(log.find(token), std::string::npos) << token;
    EXPECT_EQ(database_bytes().find(token), std::string::npos) << token;
  }
  // Neither storing nor clearing the token, nor the refusal, adds a row to the audit table.
  EXPECT_EQ(database::open_connection(database_file()).value().query_int64("SELECT count(*) FROM audit_log"), 0);
}

using MessagingTokenWithoutKeyring = testing::ServiceCommandsTest;

// The admin session is opened first so that the command passes its authorization check; otherwise
// the refusal would be about signing in and not about the credential store.
TEST_F(MessagingTokenWithoutKeyring, AnswersThatThereIsNoUnlockedStore) {
  service::open_service_admin_session(service().admin_session, now_unix_ms());
  EXPECT_EQ(refusal("messaging_set_auth_token", {{"token", "twilio-new-4417"}}),
            "This computer has no unlocked credential store, so Tolvane cannot save that securely. Sign in to the "
            "desktop session and try again.");
  // The failing path is searched too, because an error report could easily quote the value that
  // could not be saved.
  EXPECT_EQ(finished_log().find("twilio-new-4417"), std::string::npos);
}

}  // namespace
}  // namespace tolvane::commands
