/*
 * Stops the process-wide clock for the life of each test and restores it afterwards. The code
 * under test receives the path of the database, so these helpers prepare and inspect the row from
 * outside, through connections of their own.
 */
#pragma once
// A migrated shop database with the clock stopped and a stand-in
// remote-support client in a temporary directory, the only one to be found.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "repository/fixtures/migrated_database.h"
#include "service/remote_support_environment.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "util/clock.h"

namespace tolvane::service::testing {

// In Unix milliseconds: 2023-11-14T22:13:20Z.
inline constexpr std::int64_t kProbeNow = 1'700'000'000'000;

// The state columns of the remote-support row.
struct RemoteSupportRow {
  std::string device_id;
  std::string last_status;
  std::string last_detail;
  std::optional<std::int64_t> last_checked_at;
};

class RemoteSupportFixture : public ::testing::Test {
 protected:
  RemoteSupportFixture() { set_now_unix_ms_for_testing(kProbeNow); }
  // Without this, later tests in the same process would still see the stopped clock.
  ~RemoteSupportFixture() override { set_now_unix_ms_for_testing(std::nullopt); }

  const std::filesystem::path& database_file() const { return database_.path(); }

  void execute(const std::string& sql) const { database_.connect().exec(sql); }

  void store_settings(std::string_view id_server, std::string_view relay_server, std::string_view key) const {
    store_remote_support_settings(database_file(), id_server, relay_server, key);
  }

  // The row is filled by position, so the selected columns must keep the order of the struct's
  // members.
  RemoteSupportRow row() const {
    auto connection = database_.connect();
    auto query = connection.prepare(
        "SELECT device_id, last_status, last_detail, last_checked_at FROM remote_support_config WHERE id = 1");
    EXPECT_TRUE(query.step());
    return {query.column_text(0), query.column_text(1), query.column_text(2), query.column_optional_int64(3)};
  }

  tolvane::testing::TempDir dir_;
  // Must stay below dir_, which supplies its path and, being destroyed later, outlives it.
  StandInRemoteSupportClient client_{dir_ / "rustdesk"};
  repository::testing::MigratedDatabase database_;
  tolvane::testing::ScopedEnvironment unattended_password_{"TOLVANE_UNATTENDED_SUPPORT_PASSWORD", std::nullopt};
};

}  // namespace tolvane::service::testing
