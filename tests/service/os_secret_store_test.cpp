/*
 * Checks the secret store against a real desktop keyring, and then with no usable keyring at all.
 * The keyring tests begin with both items removed and both fallback variables unset, and compare
 * the store's answers with what the keyring itself holds. Reads try the keyring first and the
 * environment second. Writes need the keyring: without one they fail with NoStore, while reads
 * still answer from the environment.
 */
#include "service/os_secret_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/private_keyring.h"
#include "support/scoped_environment.h"

namespace tolvane::service {
namespace {

constexpr SecretKind kToken = SecretKind::messaging_auth_token;
constexpr SecretKind kUnattended = SecretKind::unattended_remote_support_password;
constexpr const char* kNoStoreSentence =
    "This computer has no unlocked credential store, so Tolvane cannot save that securely. Sign in to the desktop "
    "session and try again.";

class OsSecretStoreOnKeyring : public ::testing::Test {
 protected:
  // The private keyring is demanded before the first remove, so nothing is deleted ahead of that
  // check. A failed remove here is fatal, and the test body then does not run on leftovers.
  void SetUp() override {
    testing::require_private_keyring();
    ASSERT_TRUE(store_.remove(kToken));
    ASSERT_TRUE(store_.remove(kUnattended));
  }
  // GoogleTest calls this even after a fatal failure in the body, so a stored secret does not
  // reach the next test.
  void TearDown() override {
    (void)store_.remove(kToken);
    (void)store_.remove(kUnattended);
  }

  // The value the desktop keyring holds under the application's name.
  static std::optional<std::string> keyring_item(std::string_view account) {
    // Goes round the store, so that a wrong item name or a changed value shows up even when set()
    // and get() agree with each other. Each value() insists that its step succeeded.
    return platform::KeyringEntry::open("com.tolvane.desktop", account).value().read().value();
  }

  OsSecretStore store_;
  // Unset for as long as the fixture lives. A value inherited from the developer's shell would
  // otherwise make has() true where a test expects an empty store.
  testing::ScopedEnvironment token_variable_{"TOLVANE_TWILIO_AUTH_TOKEN", std::nullopt};
  testing::ScopedEnvironment unattended_variable_{"TOLVANE_UNATTENDED_SUPPORT_PASSWORD", std::nullopt};
};

TEST_F(OsSecretStoreOnKeyring, KeepsEachKindInItsOwnKeyringItem) {
  EXPECT_EQ(store_.debug_name(), "OsSecretStore");
  EXPECT_FALSE(store_.has(kToken));
  ASSERT_TRUE(store_.set(kToken, "twilio-token-1"));
  ASSERT_TRUE(store_.set(kUnattended, "unattended-2"));
  // The second token must replace the first and leave the other kind's item untouched.
  ASSERT_TRUE(store_.set(kToken, "twilio-token-3"));

  EXPECT_EQ(keyring_item("messaging.auth_token"), "twilio-token-3");
  EXPECT_EQ(keyring_item("remote_support.unattended_password"), "unattended-2");
  EXPECT_EQ(store_.get(kToken), "twilio-token-3");
  EXPECT_TRUE(store_.has(kUnattended));

  ASSERT_TRUE(store_.remove(kToken));
  EXPECT_EQ(store_.get(kToken), std::nullopt);
  EXPECT_FALSE(store_.has(kToken));
  EXPECT_EQ(store_.get(kUnattended), "unattended-2");
  EXPECT_TRUE(store_.remove(kToken)) << "deleting what is not stored succeeds";
}

TEST_F(OsSecretStoreOnKeyring, AStoredValueWinsOverTheEnvironmentUnlessItIsBlank) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<std::string> environment;
    std::optional<std::string> expected;
  };
  // A stored value comes back exactly as stored, while one from the environment is trimmed. In the
  // second row the stored text is only blanks, so it counts as absent and " from-environment\t"
  // answers as "from-environment". A variable that is blank or not UTF-8 counts as unset.
  const Case cases[] = {
      {"  stored  ", "from-environment", "  stored  "},  // as stored, blanks and all
      {"   ", " from-environment\t", "from-environment"},
      {std::nullopt, "\n from-environment ", "from-environment"},
      {std::nullopt, "   ", std::nullopt},
      {std::nullopt, "\xff\xfe", std::nullopt},  // not UTF-8
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& [stored, environment, expected] : cases) {
    // Rows share one keyring item, so a row without a stored value has to remove it: the third
    // would otherwise still find the second row's blanks.
    if (stored)
      ASSERT_TRUE(store_.set(kToken, *stored));
    else
      ASSERT_TRUE(store_.remove(kToken));
    token_variable_.set(environment);
    EXPECT_EQ(store_.get(kToken), expected) << stored.value_or("(none)") << " / " << environment.value_or("(none)");
    // has() follows the same fallback as get(), so it is true for a value that comes from the
    // environment alone.
    EXPECT_EQ(store_.has(kToken), expected.has_value());
  }
}

TEST_F(OsSecretStoreOnKeyring, DescribesAnOpenKeyringAsAvailableWithOrWithoutAToken) {
  for (bool stored : {false, true}) {
    if (stored) {
      ASSERT_TRUE(store_.set(kToken, "twilio-token"));
    }
    const SecretStoreDescription description = store_.describe();
    EXPECT_EQ(description.backend, "Secret Service");
    EXPECT_TRUE(description.available);
    EXPECT_EQ(description.detail, "Credentials are stored by the operating system.");
  }
}

TEST(OsSecretStoreWithoutKeyring, WritesFailWithNoStoreAndReadsFallBackToTheEnvironment) {
  testing::ScopedEnvironment variable("TOLVANE_UNATTENDED_SUPPORT_PASSWORD", std::nullopt);
  const OsSecretStore store;

  // Removing fails here too, although with an open keyring removing an absent item succeeds:
  // without a store nobody can tell whether the item is gone.
  for (auto written : {store.set(kUnattended, "unattended"), store.remove(kUnattended)}) {
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().is<SecretStoreError::NoStore>());
    EXPECT_EQ(credential_store_user_message(written.error()), kNoStoreSentence);
    EXPECT_TRUE(written.error().technical_text().starts_with("this computer has no usable credential store: "))
        << written.error().technical_text();
  }

  const SecretStoreDescription description = store.describe();
  EXPECT_EQ(description.backend, "Secret Service");
  EXPECT_FALSE(description.available);
  EXPECT_EQ(description.detail, kNoStoreSentence);

  EXPECT_EQ(store.get(kUnattended), std::nullopt);
  EXPECT_FALSE(store.has(kUnattended));
  // Set after the store was built, so this also shows that the variable is read at the time of the
  // call and not at construction.
  variable.set(" from-environment ");
  EXPECT_EQ(store.get(kUnattended), "from-environment");
  EXPECT_TRUE(store.has(kUnattended));
  EXPECT_EQ(store.get(kToken), std::nullopt) << "each kind reads its own variable";
}

TEST(SecretStoreError, StoreFailedHasItsOwnSentenceAndText) {
  const SecretStoreError failed(SecretStoreError::StoreFailed{"the keyring refused"});
  EXPECT_EQ(credential_store_user_message(failed),
            "Tolvane could not save that credential securely. Nothing was written.");
  EXPECT_EQ(failed.technical_text(), "the secret could not be stored: the keyring refused");
}

}  // namespace
}  // namespace tolvane::service
