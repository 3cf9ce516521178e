#include "database/foreign_key_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/connection.h"
#include "database/database_test_support.h"

namespace tolvane::database {
namespace {

using testing::migrated_connection;
using testing::TemporaryDirectory;

struct Shop {
  const char* name;
  // Written with foreign keys off, on a migrated shop.
  std::string damage;
  // What the one-connection check says of it: nothing for a sound shop.
  std::string refusal;
};

// Each shop is checked side by side and on one connection: the two agree, so
// a refusal names the same first violation as the one-connection check.
std::vector<Shop> shops() {
  const std::string orphan_pet = "INSERT INTO pets (id, client_id, name) VALUES (12, 99, 'Biscuit');";
  return {
      {"a sound shop", "", ""},
      {"a pet whose client is gone", orphan_pet, "database integrity check failed: pets row 12 references clients"},
      {"a role given to staff that is gone (a table without rowids)",
       "INSERT INTO staff_roles (staff_id, role_id) VALUES (77, (SELECT min(id) FROM roles));", ""},
      {"rows naming records that are gone in two tables",
       orphan_pet +
           "INSERT INTO client_phones (client_id, phone, normalized_phone) VALUES (98, '555-0100', '5550100');",
       ""},
      {"a table whose name needs quoting",
       "CREATE TABLE \"odd \"\"name\"\"\" (id INTEGER PRIMARY KEY, client_id INTEGER REFERENCES clients(id));"
       "INSERT INTO \"odd \"\"name\"\"\" VALUES (5, 97);",
       ""},
  };
}

std::string outcome(const DatabaseResult<void>& checked) {
  if (checked) return "";
  EXPECT_TRUE(checked.error().is<DatabaseError::IntegrityCheckFailed>()) << checked.error().technical_text();
  return checked.error().technical_text();
}

TEST(CheckRowsSideBySide, RefusesWhatTheOneConnectionCheckRefusesWithTheSameWords) {
  for (const Shop& shop : shops()) {
    TemporaryDirectory directory;
    const auto path = directory / "tolvane.sqlite3";
    Connection connection = migrated_connection(path);
    connection.exec("PRAGMA foreign_keys = OFF;" + shop.damage + "PRAGMA foreign_keys = ON;");
    const std::string one_connection = outcome(check_foreign_keys(connection));
    if (!shop.refusal.empty()) {
      EXPECT_EQ(one_connection, shop.refusal) << shop.name;
    }
    EXPECT_EQ(shop.damage.empty(), one_connection.empty()) << shop.name;

    EXPECT_EQ(outcome(check_rows_side_by_side(connection, path)), one_connection) << shop.name;
    // Checkers that cannot open the file leave the answer to the one-connection check.
    EXPECT_EQ(outcome(check_rows_side_by_side(connection, directory / "elsewhere.sqlite3")), one_connection)
        << shop.name;
  }
}

}  // namespace
}  // namespace tolvane::database
