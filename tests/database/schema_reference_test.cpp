/*
 * Checks that check_schema_of_generation accepts a database as the migrations leave it and names
 * what differs in a changed one. One test migrates a separate file to each generation in turn; the
 * other alters a fully migrated file, opens it again and compares the error text.
 */
#include "database/schema_reference.h"

#include <gtest/gtest.h>

#include <string>

#include "database/database_test_support.h"
#include "database/migrations.h"
#include "database/schema.h"

namespace tolvane::database {
namespace {

using testing::connect;
using testing::migrated_connection;
using testing::TemporaryDirectory;

// The references are built in memory without the connection settings of a
// shop file; what the migrations leave in a real file must still match them.
TEST(SchemaReference, AShopFileOfEveryGenerationMatchesItsReference) {
  for (std::int64_t generation = 1; generation <= kNewestSchemaVersion; ++generation) {
    TemporaryDirectory directory;
    Connection connection = connect(directory / "tolvane.sqlite3");
    // Generation n is reached by running the first n entries of the table, so the table needs at
    // least kNewestSchemaVersion entries, in order.
    ASSERT_TRUE(apply_migrations(connection, migration_table().first(static_cast<std::size_t>(generation))));
    auto checked = check_schema_of_generation(connection, generation);
    EXPECT_TRUE(checked) << generation << ": " << checked.error().technical_text();
  }
}

TEST(SchemaReference, TheFirstDifferenceIsNamed) {
  const std::string newest = std::to_string(kNewestSchemaVersion);
  struct Case {
    const char* change;
    std::string difference;
  };
  // The cases cover an added, a missing and an altered object. The recreated index keeps its name
  // and changes only its definition, so comparing names alone would not find it.
  const Case cases[] = {
      {"CREATE TABLE stowaway (x)", "unexpected table stowaway"},
      {"CREATE TRIGGER clients_quietly AFTER UPDATE ON clients BEGIN SELECT 1; END",
       "unexpected trigger clients_quietly"},
      {"DROP TRIGGER clients_search_delete", "missing trigger clients_search_delete"},
      {"DROP INDEX idx_clients_active_name; CREATE INDEX idx_clients_active_name ON clients(last_name)",
       "index idx_clients_active_name is not as generation " + newest + " creates it"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    // The migrated connection is a temporary that ends with this statement; the check below reads
    // the altered schema through a second connection to the same file.
    migrated_connection(directory / "tolvane.sqlite3").exec(c.change);
    Connection connection = connect(directory / "tolvane.sqlite3");
    auto checked = check_schema_of_generation(connection, kNewestSchemaVersion);
    // Stops the test here, because error() below is meaningful only after a failed check.
    ASSERT_FALSE(checked) << c.change;
    EXPECT_TRUE(checked.error().is<DatabaseError::SchemaMismatch>()) << c.change;
    EXPECT_EQ(checked.error().technical_text(),
              "the database schema is not the one of generation " + newest + ": " + c.difference);
  }
}

}  // namespace
}  // namespace tolvane::database
