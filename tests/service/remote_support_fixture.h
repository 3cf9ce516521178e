#pragma once
// A migrated shop database with the clock stopped, a stand-in remote-support
// client in a temporary directory that TOLVANE_RUSTDESK_PATH points at, and
// no other place where a client could be found.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "repository/core/time.h"
#include "repository/fixtures/migrated_database.h"
#include "support/scoped_environment.h"
#include "support/stand_in_program.h"
#include "support/temp_dir.h"

namespace tolvane::service::testing {

inline constexpr std::int64_t kProbeNow = 1'700'000'000'000;

// The columns of the remote-support row as the tests look at them.
struct RemoteSupportRow {
  std::string id_server;
  std::string relay_server;
  std::string server_key;
  std::string device_id;
  std::int64_t unattended_enabled = 0;
  std::int64_t unattended_password_set = 0;
  std::optional<std::int64_t> unattended_rotated_at;
  std::string last_status;
  std::string last_detail;
  std::optional<std::int64_t> last_checked_at;
};

class RemoteSupportFixture : public ::testing::Test {
 protected:
  RemoteSupportFixture() { repository::set_now_unix_ms_for_testing(kProbeNow); }
  ~RemoteSupportFixture() override { repository::set_now_unix_ms_for_testing(std::nullopt); }

  const std::filesystem::path& database_file() const { return database_.path(); }

  void execute(const std::string& sql) const { database_.connect().exec(sql); }

  void store_settings(const std::string& id_server, const std::string& relay_server, const std::string& key) const {
    auto connection = database_.connect();
    connection.prepare("UPDATE remote_support_config SET id_server = ?1, relay_server = ?2, server_key = ?3")
        .bind_all(id_server, relay_server, key)
        .run();
  }

  RemoteSupportRow row() const {
    auto connection = database_.connect();
    auto query = connection.prepare(
        "SELECT id_server, relay_server, server_key, device_id, unattended_enabled, unattended_password_set, "
        "unattended_rotated_at, last_status, last_detail, last_checked_at FROM remote_support_config WHERE id = 1");
    EXPECT_TRUE(query.step());
    return {query.column_text(0),  query.column_text(1),          query.column_text(2),           query.column_text(3),
            query.column_int64(4), query.column_int64(5),         query.column_optional_int64(6), query.column_text(7),
            query.column_text(8),  query.column_optional_int64(9)};
  }

  // The client is found no more.
  void uninstall_client() const { std::filesystem::remove(client_.path()); }

  tolvane::testing::TempDir dir_;
  tolvane::testing::StandInProgram client_{dir_ / "rustdesk"};
  repository::testing::MigratedDatabase database_;
  tolvane::testing::ScopedEnvironment configured_client_{"TOLVANE_RUSTDESK_PATH", client_.path().string()};
  tolvane::testing::ScopedEnvironment program_files_{"ProgramFiles", std::nullopt};
  tolvane::testing::ScopedEnvironment program_files_x86_{"ProgramFiles(x86)", std::nullopt};
  tolvane::testing::ScopedEnvironment local_app_data_{"LOCALAPPDATA", std::nullopt};
  tolvane::testing::ScopedEnvironment search_path_{"PATH", "/usr/bin:/bin"};
  tolvane::testing::ScopedEnvironment unattended_password_{"TOLVANE_UNATTENDED_SUPPORT_PASSWORD", std::nullopt};
};

}  // namespace tolvane::service::testing
