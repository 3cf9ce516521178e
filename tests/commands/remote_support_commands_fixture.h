#pragma once
// A started installation (see ServiceCommandsTest) with a stand-in
// remote-support client that TOLVANE_RUSTDESK_PATH points at, no other place
// where a client could be found, and a Service Admin sign-in at hand.

#include <gtest/gtest.h>

#include <string>

#include "commands/service_commands_fixture.h"
#include "database/connection.h"
#include "repository/core/time.h"
#include "service/service_admin_session.h"
#include "support/scoped_environment.h"
#include "support/stand_in_program.h"

namespace tolvane::commands::testing {

inline constexpr const char* kServerKey = "OeVuKk5nlHiXp+APNn0Y3pC1Iwpwn44JGqrQCsWqmBw=";
inline constexpr const char* kSignInSentence = "Sign in to Service Admin to use this control.";

class RemoteSupportCommandsTest : public ServiceCommandsTest {
 protected:
  void sign_in_service_admin() {
    service::open_service_admin_session(service().admin_session, repository::now_unix_ms());
  }

  // The client answers --get-id with `device_id` and every other run with success.
  void client_reports(std::string_view device_id) {
    client_.behave("if [ \"$1\" = --get-id ]; then echo 'ID: " + std::string(device_id) + "'; fi");
  }

  void store_settings(std::string_view id_server, std::string_view relay_server, std::string_view key) {
    connect()
        .prepare("UPDATE remote_support_config SET id_server = ?1, relay_server = ?2, server_key = ?3")
        .bind_all(id_server, relay_server, key)
        .run();
  }

  // One column of the remote-support row, as text.
  std::string stored(std::string_view column) {
    auto query = connect().prepare("SELECT CAST(" + std::string(column) + " AS TEXT) FROM remote_support_config");
    EXPECT_TRUE(query.step());
    return query.column_text(0);
  }

  database::Connection connect() { return std::move(database::open_connection(database_file()).value()); }

  tolvane::testing::StandInProgram client_{dir_ / "rustdesk"};
  tolvane::testing::ScopedEnvironment configured_client_{"TOLVANE_RUSTDESK_PATH", client_.path().string()};
  tolvane::testing::ScopedEnvironment program_files_{"ProgramFiles", std::nullopt};
  tolvane::testing::ScopedEnvironment program_files_x86_{"ProgramFiles(x86)", std::nullopt};
  tolvane::testing::ScopedEnvironment local_app_data_{"LOCALAPPDATA", std::nullopt};
  tolvane::testing::ScopedEnvironment search_path_{"PATH", "/usr/bin:/bin"};
  tolvane::testing::ScopedEnvironment unattended_password_{"TOLVANE_UNATTENDED_SUPPORT_PASSWORD", std::nullopt};
};

}  // namespace tolvane::commands::testing
