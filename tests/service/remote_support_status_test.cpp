/*
 * Takes the probe from the stored row to the JSON that is shown. A refresh reads the settings,
 * looks for the client, asks it for its device ID and settles on a state: not_configured comes
 * before not_installed, a client that fails or gives no ID is service_stopped, and one with an ID
 * is ready. The row is written only when the state or the ID changes, so the tests check the
 * answer and the row separately. A database failure is an error, for which a substitute status can
 * be made.
 */
#include "service/remote_support_status.h"

#include <gtest/gtest.h>

#include <chrono>

#include "service/os_secret_store.h"
#include "service/remote_support_fixture.h"
#include "support/json_keys.h"
#include "util/clock.h"

namespace tolvane::service {
namespace {

using namespace std::chrono_literals;
using testing::kProbeNow;

constexpr const char* kKey = "OeVuKk5nlHiXp+APNn0Y3pC1Iwpwn44JGqrQCsWqmBw=";

// The unattended password is read from the environment only: no keyring.
class RemoteSupportProbeWithoutKeyring : public testing::RemoteSupportFixture {
 protected:
  // Gives no deadline, so the default of the refresh applies. After a failure, which is recorded,
  // the test goes on with an empty status instead of reading a value that is not there.
  RemoteSupportStatus probe() const {
    auto status = refresh_remote_support_status(database_file(), store_);
    EXPECT_TRUE(status) << status.error().technical_text();
    return status ? *status : RemoteSupportStatus{};
  }

  OsSecretStore store_;
};

TEST_F(RemoteSupportProbeWithoutKeyring, BlankSettingsAreNotConfiguredWhetherOrNotAClientIsThere) {
  store_settings("  ", "relay.example.com", kKey);
  // The installed case comes first because uninstalling cannot be undone within the test.
  for (bool installed : {true, false}) {
    if (!installed) client_.uninstall();
    const RemoteSupportStatus status = probe();
    EXPECT_EQ(status.state, RemoteSupportState::not_configured);
    EXPECT_EQ(status.detail, "Remote Support has not been pointed at the Tolvane support server yet.");
    EXPECT_FALSE(status.server_configured);
  }
  EXPECT_EQ(row().last_status, "not_configured");
  // Without an ID server the client is not even asked, although it was there in the first round.
  EXPECT_TRUE(client_.runs().empty());
}

TEST_F(RemoteSupportProbeWithoutKeyring, AFreshRowWithoutAClientAlreadyReadsAsNotInstalled) {
  store_settings("support.example.com", "", kKey);
  client_.uninstall();
  const RemoteSupportStatus status = probe();
  EXPECT_EQ(status.state, RemoteSupportState::not_installed);
  EXPECT_EQ(status.detail, "The Remote Support component is not installed on this computer.");
  EXPECT_EQ(status.client_path, std::nullopt);
  // 'unknown' reads as not_installed and the device ID is still empty: nothing to write.
  EXPECT_EQ(row().last_status, "unknown");
  // The time is stored together with a change, so a probe that writes nothing leaves it empty.
  EXPECT_EQ(row().last_checked_at, std::nullopt);
}

// The steps build on each other: each probe is compared with the row the one before it left
// behind, so their order matters.
TEST_F(RemoteSupportProbeWithoutKeyring, StoresTheStateAndDeviceIdOnlyWhenEitherChanges) {
  store_settings("support.example.com", "", kKey);
  client_.behave("echo 'RustDesk ID: 123456789'");
  RemoteSupportStatus status = probe();
  EXPECT_EQ(status.state, RemoteSupportState::ready);
  EXPECT_EQ(status.detail, "Remote Support is ready.");
  EXPECT_EQ(status.device_id, "123456789");
  EXPECT_EQ(status.client_path, client_.path().string());
  EXPECT_EQ(client_.runs(), (std::vector<std::string>{"[--get-id]"}));
  EXPECT_EQ(row().last_status, "ready");
  EXPECT_EQ(row().device_id, "123456789");
  EXPECT_EQ(row().last_checked_at, kProbeNow);

  // The clock moves on by a minute so that an unwanted write would show: last_checked_at would
  // then be kProbeNow + 60'000.
  set_now_unix_ms_for_testing(kProbeNow + 60'000);
  EXPECT_EQ(probe().state, RemoteSupportState::ready);
  EXPECT_EQ(row().last_checked_at, kProbeNow) << "the same state and ID are not written again";

  // A failing client: service_stopped with its sentence; the ID found before stays.
  client_.behave("exit 1");
  status = probe();
  EXPECT_EQ(status.state, RemoteSupportState::service_stopped);
  EXPECT_EQ(status.detail, "Remote Support could not complete that step: the command reported a failure");
  // The client printed no ID this time, so this one comes from the stored row.
  EXPECT_EQ(status.device_id, "123456789");
  EXPECT_EQ(row().last_status, "service_stopped");
  EXPECT_EQ(row().last_detail, "Remote Support could not complete that step: the command reported a failure");
  EXPECT_EQ(row().device_id, "123456789");
  EXPECT_EQ(row().last_checked_at, kProbeNow + 60'000);

  // Still no ID, for another reason: a new detail alone is not written.
  client_.behave("echo 'ID: 123 456 789'");
  status = probe();
  EXPECT_EQ(status.state, RemoteSupportState::service_stopped);
  EXPECT_EQ(status.detail, "Remote Support is installed but has not registered with the support server yet.");
  EXPECT_EQ(row().last_detail, "Remote Support could not complete that step: the command reported a failure");

  client_.uninstall();
  status = probe();
  EXPECT_EQ(status.state, RemoteSupportState::not_installed);
  // Removing the client does not clear the ID that was found before.
  EXPECT_EQ(status.device_id, "123456789");
  EXPECT_EQ(row().last_status, "not_installed");
}

TEST_F(RemoteSupportProbeWithoutKeyring, ReadsTheIdAfterMoreOutputThanAPipeHolds) {
  store_settings("support.example.com", "", kKey);
  // Three million dots form one long line, far more than the 64 KiB a Linux pipe normally holds.
  // The client would block while writing unless its output is read as it runs, and the probe would
  // end at the deadline. The bare echo ends that line, so the ID stands on one of its own.
  client_.behave("head -c 3000000 /dev/zero | tr '\\0' '.'; echo; echo 'ID 987654321'");
  const RemoteSupportStatus status = probe();
  EXPECT_EQ(status.state, RemoteSupportState::ready);
  EXPECT_EQ(status.device_id, "987654321");
}

TEST_F(RemoteSupportProbeWithoutKeyring, AClientThatHangsIsKilledAtTheDeadline) {
  store_settings("support.example.com", "", kKey);
  client_.behave("sleep 60");
  // The shop waits 20 s (RemoteSupportClientTest); this probe is given one second.
  const auto started = std::chrono::steady_clock::now();
  auto status = refresh_remote_support_status(database_file(), store_, 1s);
  const auto took = std::chrono::steady_clock::now() - started;

  // A client that hangs is an ordinary result of the probe and not an error: it is stored and
  // shown as service_stopped.
  ASSERT_TRUE(status) << status.error().technical_text();
  EXPECT_EQ(status->state, RemoteSupportState::service_stopped);
  EXPECT_EQ(status->detail,
            "Remote Support could not complete that step: the Remote Support component stopped responding");
  EXPECT_EQ(row().last_status, "service_stopped");
  // The lower bound shows that the client was given its second; the upper one, with room for a
  // slow machine, that nobody waited for the sleep of 60 seconds.
  EXPECT_GE(took, 1s);
  EXPECT_LT(took, 10s);
}

TEST_F(RemoteSupportProbeWithoutKeyring, TheStatusShowsTheSettingsButNeitherTheKeyNorThePassword) {
  store_settings("support.example.com", "relay.example.com", kKey);
  // The rotation time is half a second after kProbeNow, which shows that the JSON keeps fractions:
  // 1700000000500 becomes 22:13:20.5.
  execute(
      "UPDATE remote_support_config SET unattended_enabled = 1, unattended_password_set = 1, "
      "unattended_rotated_at = 1700000000500");
  client_.behave("echo 'ID 123456789'");

  // The flag alone is not enough: neither the store nor the environment holds a password.
  Json json = remote_support_status_json(probe());
  EXPECT_EQ(json["unattendedPasswordSet"], false);

  unattended_password_.set("Hx7kPq2mZrTb4Wc9Yd3Fg6Jn");
  json = remote_support_status_json(probe());
  // Compares the complete list of keys, so a field added to the status has to be added here on
  // purpose.
  EXPECT_EQ(tolvane::testing::keys_of(json),
            (std::vector<std::string>{"state", "detail", "deviceId", "serverConfigured", "idServer", "relayServer",
                                      "serverKeyPresent", "unattendedEnabled", "unattendedPasswordSet",
                                      "supportSessionOpen", "unattendedRotatedAt", "clientPath"}));
  EXPECT_EQ(json["state"], "ready");
  EXPECT_EQ(json["idServer"], "support.example.com");
  EXPECT_EQ(json["relayServer"], "relay.example.com");
  EXPECT_EQ(json["serverKeyPresent"], true);
  EXPECT_EQ(json["unattendedEnabled"], true);
  EXPECT_EQ(json["unattendedPasswordSet"], true);
  EXPECT_EQ(json["unattendedRotatedAt"], "2023-11-14T22:13:20.5Z");
  // Searches the whole text, so the key or the password would be noticed under any name and inside
  // any other value.
  EXPECT_EQ(json.dump().find(kKey), std::string::npos);
  EXPECT_EQ(json.dump().find("Hx7kPq2mZrTb4Wc9Yd3Fg6Jn"), std::string::npos);

  client_.uninstall();
  execute("UPDATE remote_support_config SET unattended_rotated_at = NULL");
  json = remote_support_status_json(probe());
  // Values that are absent leave their key out altogether instead of appearing as null.
  EXPECT_FALSE(json.contains("unattendedRotatedAt"));
  EXPECT_FALSE(json.contains("clientPath"));
}

TEST_F(RemoteSupportProbeWithoutKeyring, AMissingRowIsADatabaseFailureAndItsSubstituteShowsNotInstalled) {
  execute("DELETE FROM remote_support_config");
  auto status = refresh_remote_support_status(database_file(), store_);
  ASSERT_FALSE(status);
  EXPECT_TRUE(status.error().is<RemoteSupportError::Database>());

  // The substitute has the usual fields at their empty values, and only the detail says what went
  // wrong. A reader of the JSON can therefore treat it like any other status.
  const Json substitute = remote_support_status_json(remote_support_status_after_failure(status.error()));
  EXPECT_EQ(substitute,
            Json::parse(R"({"state":"not_installed","detail":"Tolvane could not record the Remote Support settings.",
      "deviceId":"","serverConfigured":false,"idServer":"","relayServer":"","serverKeyPresent":false,
      "unattendedEnabled":false,"unattendedPasswordSet":false,"supportSessionOpen":false})"));
}

TEST(RemoteSupportStateTest, StoredTextsOtherThanTheKnownStatesReadAsNotInstalled) {
  // Each state must survive being written as text and read back, or a probe would see a change
  // every time and rewrite the row.
  for (auto state : {RemoteSupportState::ready, RemoteSupportState::not_configured, RemoteSupportState::not_installed,
                     RemoteSupportState::service_stopped, RemoteSupportState::unsupported})
    EXPECT_EQ(stored_remote_support_state(remote_support_state_text(state)), state);
  EXPECT_EQ(remote_support_state_text(RemoteSupportState::service_stopped), "service_stopped");
  // The match is exact: a capital letter or a trailing blank is enough to make a text unknown.
  for (const char* other : {"unknown", "", "Ready", "ready "})
    EXPECT_EQ(stored_remote_support_state(other), RemoteSupportState::not_installed) << other;
}

}  // namespace
}  // namespace tolvane::service
