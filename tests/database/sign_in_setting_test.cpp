#include "database/sign_in_setting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/database_test_support.h"

namespace tolvane::database {
namespace {

using testing::migrated_connection;
using testing::TemporaryDirectory;

TEST(SignInRequired, UnlessTheSettingSaysOtherwise) {
  TemporaryDirectory directory;
  const auto path = directory / "tolvane.sqlite3";
  Connection connection = migrated_connection(path);
  EXPECT_FALSE(sign_in_required(path));  // no row
  struct Case {
    std::string value_json;
    bool required;
  };
  for (const Case& c : std::vector<Case>{{"true", true},
                                         {"false", false},
                                         {"null", false},
                                         {" false ", false},
                                         {"1", true},
                                         {R"("false")", true},
                                         {"{}", true}}) {
    connection.prepare("INSERT OR REPLACE INTO settings (key, setting_group, value_json) VALUES (?1, 'test', ?2)")
        .bind_all(kLoginEnabledKey, c.value_json)
        .run();
    EXPECT_EQ(sign_in_required(path), c.required) << c.value_json;
  }
}

TEST(SignInRequired, WhenTheDatabaseCannotBeRead) {
  // Text that is not JSON cannot be stored through the table's check; a
  // database without the table, or one that cannot be opened, counts as on.
  TemporaryDirectory empty;
  EXPECT_TRUE(sign_in_required(empty / "tolvane.sqlite3"));
  EXPECT_TRUE(sign_in_required(empty.path()));
}

}  // namespace
}  // namespace tolvane::database
