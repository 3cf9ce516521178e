#include "runtime/stored_appearance.h"

#include <gtest/gtest.h>

#include "database/connection.h"
#include "database/migrations.h"
#include "support/temp_dir.h"

namespace tolvane::runtime {
namespace {

TEST(StoredAppearance, ReadsTheShopsModeAndLeavesAnythingElseToTheDesktop) {
  testing::TempDir dir;
  const auto database = dir / "tolvane.sqlite3";
  ASSERT_TRUE(database::open_and_migrate_database(database));
  EXPECT_EQ(read_appearance_mode(database), AppearanceMode::system) << "no row";

  struct Case {
    const char* value_json;
    AppearanceMode mode;
  };
  const Case cases[] = {{R"("dark")", AppearanceMode::dark},
                        {R"("light")", AppearanceMode::light},
                        {R"("system")", AppearanceMode::system},
                        {R"("Dark")", AppearanceMode::system},
                        {"1", AppearanceMode::system},
                        {"null", AppearanceMode::system}};
  for (const auto& c : cases) {
    auto connection = database::open_connection(database);
    ASSERT_TRUE(connection);
    auto store = connection->prepare(
        "INSERT INTO settings(key, setting_group, value_json) VALUES('appearance.mode', 'application', ?1) "
        "ON CONFLICT(key) DO UPDATE SET value_json = excluded.value_json");
    store.bind_text(1, c.value_json);
    store.run();
    EXPECT_EQ(read_appearance_mode(database), c.mode) << c.value_json;
  }
  EXPECT_EQ(read_appearance_mode(dir / "missing/tolvane.sqlite3"), AppearanceMode::system);
}

}  // namespace
}  // namespace tolvane::runtime
