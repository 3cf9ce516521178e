#include "database/database_identity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "database/connection.h"
#include "database/migrations.h"
#include "database_test_support.h"

namespace tolvane::database {
namespace {

std::string state_of(const std::filesystem::path& record) {
  std::ifstream in(record);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto at = text.find("state ");
  return at == std::string::npos ? text : text.substr(at + 6, text.find('\n', at) - at - 6);
}

// What start-up writes before it has checked the file (a migration, say)
// leaves the record saying the file may be changing, so a start cut short
// there is never taken for a file whose links were checked; once settled,
// later changes keep it settled.
TEST(DatabaseIdentity, TheRecordSaysChangingUntilStartUpSettlesIt) {
  testing::TemporaryDirectory dir;
  const auto database = dir / "tolvane.sqlite3";
  const auto record = dir / ".identity";
  (void)migrated_connection(database);
  ASSERT_FALSE(keep_database_identity(database, record, [](const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return std::error_code();
  }));
  // Open throughout, as the running program's connections are: the last
  // one to close folds the log into the file.
  auto connection = open_connection(database);
  ASSERT_TRUE(connection);
  const auto write_a_row = [&] {
    connection->exec(
        "INSERT INTO settings (key, setting_group, value_json) VALUES ('probe.' || random(), 'probe', '1')");
  };

  write_a_row();
  EXPECT_EQ(state_of(record), "changing");
  EXPECT_FALSE(left_as_last_settled(database, record));

  ASSERT_FALSE(settle_database_identity());
  write_a_row();
  EXPECT_EQ(state_of(record), "settled");
  EXPECT_TRUE(left_as_last_settled(database, record));
}

}  // namespace
}  // namespace tolvane::database
