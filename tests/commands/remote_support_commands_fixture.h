#pragma once
// A started installation (see ServiceCommandsTest) with a stand-in
// remote-support client, the only one to be found, and a Service Admin
// sign-in at hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/service_commands_fixture.h"
#include "database/connection.h"
#include "service/remote_support_environment.h"
#include "service/service_admin_session.h"
#include "support/scoped_environment.h"
#include "util/clock.h"

namespace tolvane::commands::testing {

inline constexpr const char* kServerKey = "OeVuKk5nlHiXp+APNn0Y3pC1Iwpwn44JGqrQCsWqmBw=";
inline constexpr const char* kSignInSentence = "Sign in to Service Admin to use this control.";

class RemoteSupportCommandsTest : public ServiceCommandsTest {
 protected:
  void sign_in_service_admin() { service::open_service_admin_session(service().admin_session, now_unix_ms()); }

  // The client answers --get-id with `device_id` and every other run with success.
  void client_reports(std::string_view device_id) {
    client_.behave("if [ \"$1\" = --get-id ]; then echo 'ID: " + std::string(device_id) + "'; fi");
  }

  // The client's `--password` runs so far, oldest first.
  std::vector<std::string> password_runs() const {
    std::vector<std::string> runs = client_.runs();
    std::erase_if(runs, [](const std::string& run) { return !run.starts_with("[--password]"); });
    return runs;
  }

  void store_settings(std::string_view id_server, std::string_view relay_server, std::string_view key) {
    service::testing::store_remote_support_settings(database_file(), id_server, relay_server, key);
  }

  // One column of the remote-support row, as text.
  std::string stored(std::string_view column) {
    auto query = connect().prepare("SELECT CAST(" + std::string(column) + " AS TEXT) FROM remote_support_config");
    EXPECT_TRUE(query.step());
    return query.column_text(0);
  }

  database::Connection connect() { return std::move(database::open_connection(database_file()).value()); }

  service::testing::StandInRemoteSupportClient client_{dir_ / "rustdesk"};
  tolvane::testing::ScopedEnvironment unattended_password_{"TOLVANE_UNATTENDED_SUPPORT_PASSWORD", std::nullopt};
};

}  // namespace tolvane::commands::testing
