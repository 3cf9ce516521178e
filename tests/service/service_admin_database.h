#pragma once
// A migrated shop database with the clock stopped, for the Service Admin
// tests, and the credential row as the tests look at it.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "repository/fixtures/migrated_database.h"
#include "util/clock.h"

namespace tolvane::service::testing {

inline constexpr std::int64_t kNow = 1'700'000'000'000;

// The stored columns of the credential row.
struct CredentialRow {
  std::string password_hash;
  std::int64_t failed_attempts = 0;
  std::optional<std::int64_t> locked_until;
  std::optional<std::int64_t> last_authenticated_at;
  std::optional<std::int64_t> rotated_at;
};

class ServiceAdminDatabase : public ::testing::Test {
 protected:
  ServiceAdminDatabase() { set_now_unix_ms_for_testing(kNow); }
  ~ServiceAdminDatabase() override { set_now_unix_ms_for_testing(std::nullopt); }

  static void set_clock(std::int64_t now_ms) { set_now_unix_ms_for_testing(now_ms); }

  const std::filesystem::path& database_file() const { return database_.path(); }

  CredentialRow credential_row() const {
    auto connection = database_.connect();
    auto query = connection.prepare(
        "SELECT password_hash, failed_attempts, locked_until, last_authenticated_at, rotated_at "
        "FROM service_admin_credential WHERE id = 1");
    EXPECT_TRUE(query.step());
    return {query.column_text(0), query.column_int64(1), query.column_optional_int64(2), query.column_optional_int64(3),
            query.column_optional_int64(4)};
  }

  // Runs `sql` on the database, bypassing the program.
  void execute(const std::string& sql) const {
    auto connection = database_.connect();
    connection.exec(sql);
  }

  repository::testing::MigratedDatabase database_;
};

}  // namespace tolvane::service::testing
