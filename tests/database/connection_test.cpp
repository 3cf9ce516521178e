#include "database/connection.h"

#include <gtest/gtest.h>

#include <string>

#include "database/database_test_support.h"
#include "database/migrations.h"
#include "database/schema.h"
#include "util/text.h"

namespace tolvane::database {
namespace {

using backup::BackupErrorKind;
using testing::connect;
using testing::migrated_connection;
using testing::query_text;
using testing::TemporaryDirectory;

// A pet whose client does not exist, written past the foreign-key check.
void insert_orphan_pet(Connection& connection) {
  connection.exec("PRAGMA foreign_keys = OFF");
  connection.exec("INSERT INTO pets (id, client_id, name) VALUES (12, 99, 'Biscuit')");
  connection.exec("PRAGMA foreign_keys = ON");
}

// A Tolvane-looking file whose index disagrees with its table: SQLite's
// integrity check reports several rows about it.
void write_corrupt_database(const std::filesystem::path& path) {
  Connection connection = connect(path);
  connection.exec(
      "CREATE TABLE t (a INTEGER, b INTEGER); CREATE INDEX t_a ON t(a);"
      "INSERT INTO t VALUES (1, 10), (2, 20), (3, 30);"
      "PRAGMA writable_schema = ON;"
      "UPDATE sqlite_schema SET sql = 'CREATE INDEX t_a ON t(b)' WHERE name = 't_a';"
      "PRAGMA writable_schema = OFF;"
      "PRAGMA application_id = 1414483030; PRAGMA user_version = 5;");
}

std::string first_integrity_row(const std::filesystem::path& path) {
  Connection connection = connect(path);
  return query_text(connection, "PRAGMA integrity_check");
}

TEST(OpenConnection, AppliesTheConnectionSettings) {
  TemporaryDirectory directory;
  const auto path = directory / "tolvane.sqlite3";
  DatabaseResult<Connection> opened = open_connection(path);
  ASSERT_TRUE(opened) << opened.error().technical_text();
  EXPECT_TRUE(std::filesystem::exists(path));
  struct Setting {
    const char* pragma;
    const char* value;
  };
  for (const Setting& setting :
       {Setting{"foreign_keys", "1"}, Setting{"journal_mode", "wal"}, Setting{"synchronous", "1"},
        Setting{"wal_autocheckpoint", "1000"}, Setting{"temp_store", "2"}, Setting{"recursive_triggers", "1"},
        Setting{"cache_size", "-32768"}, Setting{"mmap_size", "1073741824"}, Setting{"busy_timeout", "5000"}}) {
    EXPECT_EQ(query_text(*opened, std::string("PRAGMA ") + setting.pragma), setting.value) << setting.pragma;
  }
}

TEST(OpenConnection, PathsSqliteCannotOpenAreSqliteErrors) {
  TemporaryDirectory directory;
  for (const std::filesystem::path& path :
       {directory / std::string("with\0nul.sqlite3", 16), directory / "missing-folder" / "tolvane.sqlite3"}) {
    DatabaseResult<Connection> opened = open_connection(path);
    ASSERT_FALSE(opened) << path;
    EXPECT_TRUE(opened.error().is<DatabaseError::Sqlite>()) << opened.error().technical_text();
    EXPECT_TRUE(opened.error().technical_text().starts_with("database error: ")) << opened.error().technical_text();
  }
}

TEST(OpenConnection, ARelativeNameStartingWithFileIsAPlainFileName) {
  TemporaryDirectory directory;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(directory.path());
  DatabaseResult<Connection> opened = open_connection("file:shop.sqlite3?mode=ro");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(opened) << opened.error().technical_text();
  EXPECT_TRUE(std::filesystem::exists(directory / "file:shop.sqlite3?mode=ro"));
  EXPECT_FALSE(std::filesystem::exists(directory / "shop.sqlite3"));
}

TEST(CheckForeignKeys, NamesTheTableTheRowAndTheParentOfTheFirstViolation) {
  TemporaryDirectory directory;
  Connection connection = migrated_connection(directory / "tolvane.sqlite3");
  EXPECT_TRUE(check_foreign_keys(connection));
  insert_orphan_pet(connection);
  DatabaseResult<void> checked = check_foreign_keys(connection);
  ASSERT_FALSE(checked);
  EXPECT_TRUE(checked.error().is<DatabaseError::IntegrityCheckFailed>());
  EXPECT_EQ(checked.error().technical_text(), "database integrity check failed: pets row 12 references clients");
}

TEST(VerifyDatabaseIntegrity, AcceptsAHealthyDatabase) {
  TemporaryDirectory directory;
  (void)migrated_connection(directory / "tolvane.sqlite3");
  DatabaseResult<void> verified = verify_database_integrity(directory / "tolvane.sqlite3");
  EXPECT_TRUE(verified) << verified.error().technical_text();
}

TEST(VerifyDatabaseIntegrity, ReportsAMissingFileWithoutCreatingIt) {
  TemporaryDirectory directory;
  const auto path = directory / "tolvane.sqlite3";
  DatabaseResult<void> verified = verify_database_integrity(path);
  ASSERT_FALSE(verified);
  EXPECT_TRUE(verified.error().is<DatabaseError::IntegrityCheckFailed>());
  EXPECT_EQ(verified.error().technical_text(),
            "database integrity check failed: database file is missing: " + path_text(path));
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST(VerifyDatabaseIntegrity, ReportsAForeignKeyViolation) {
  TemporaryDirectory directory;
  const auto path = directory / "tolvane.sqlite3";
  {
    Connection connection = migrated_connection(path);
    insert_orphan_pet(connection);
  }
  DatabaseResult<void> verified = verify_database_integrity(path);
  ASSERT_FALSE(verified);
  EXPECT_EQ(verified.error().technical_text(), "database integrity check failed: pets row 12 references clients");
}

TEST(VerifyDatabaseIntegrity, ReportsOnlyTheFirstIntegrityProblem) {
  TemporaryDirectory directory;
  const auto path = directory / "corrupt.sqlite3";
  write_corrupt_database(path);
  const std::string first_row = first_integrity_row(path);
  ASSERT_NE(first_row, "ok");
  DatabaseResult<void> verified = verify_database_integrity(path);
  ASSERT_FALSE(verified);
  EXPECT_EQ(verified.error().technical_text(), "database integrity check failed: " + first_row);
}

TEST(InspectDatabaseFile, DescribesAHealthyShopDatabase) {
  TemporaryDirectory directory;
  const auto path = directory / "tolvane.sqlite3";
  (void)migrated_connection(path);
  for (std::optional<std::int64_t> expected :
       {std::optional<std::int64_t>{}, std::optional<std::int64_t>{kNewestSchemaVersion}}) {
    auto inspected = inspect_database_file(path, expected);
    ASSERT_TRUE(inspected) << inspected.error().technical_text();
    EXPECT_EQ(inspected->schema_version, kNewestSchemaVersion);
    EXPECT_EQ(inspected->application_id, 1414483030);
  }
}

TEST(InspectDatabaseFile, RefusesWhatIsNotAHealthyShopDatabase) {
  struct Case {
    const char* name;
    void (*prepare)(const std::filesystem::path&);
    std::optional<std::int64_t> expected_schema;
    BackupErrorKind kind;
    std::string technical_text;
  };
  const Case cases[] = {
      {"never migrated", [](const auto& path) { (void)connect(path); }, std::nullopt, BackupErrorKind::InvalidArchive,
       "invalid Tolvane backup: database application id is 0, expected 1414483030"},
      {"another application's file",
       [](const auto& path) { connect(path).exec("PRAGMA application_id = 42; PRAGMA user_version = 5"); },
       std::nullopt, BackupErrorKind::InvalidArchive,
       "invalid Tolvane backup: database application id is 42, expected 1414483030"},
      {"no schema version", [](const auto& path) { connect(path).exec("PRAGMA application_id = 1414483030"); },
       std::nullopt, BackupErrorKind::InvalidArchive, "invalid Tolvane backup: database schema version is missing"},
      {"schema from a newer release",
       [](const auto& path) {
         migrated_connection(path).exec("PRAGMA user_version = " + std::to_string(kNewestSchemaVersion + 1));
       },
       std::nullopt, BackupErrorKind::UnsupportedSchemaVersion,
       "backup schema version " + std::to_string(kNewestSchemaVersion + 1) +
           " is newer than this Tolvane build supports (" + std::to_string(kNewestSchemaVersion) + ")"},
      {"schema other than the manifest's", [](const auto& path) { (void)migrated_connection(path); }, 4,
       BackupErrorKind::InvalidArchive,
       "invalid Tolvane backup: manifest declares schema 4, but its database is schema " +
           std::to_string(kNewestSchemaVersion)},
      {"orphan pet",
       [](const auto& path) {
         Connection connection = migrated_connection(path);
         insert_orphan_pet(connection);
       },
       std::nullopt, BackupErrorKind::InvalidArchive,
       "invalid Tolvane backup: SQLite foreign-key check failed: pets row 12 references clients"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    const auto path = directory / "tolvane.sqlite3";
    c.prepare(path);
    auto inspected = inspect_database_file(path, c.expected_schema);
    ASSERT_FALSE(inspected) << c.name;
    EXPECT_EQ(inspected.error().kind, c.kind) << c.name;
    EXPECT_EQ(inspected.error().technical_text(), c.technical_text) << c.name;
  }
}

TEST(InspectDatabaseFile, StopsAtTheFirstIntegrityProblem) {
  TemporaryDirectory directory;
  const auto path = directory / "corrupt.sqlite3";
  write_corrupt_database(path);
  const std::string first_row = first_integrity_row(path);
  auto inspected = inspect_database_file(path, std::nullopt);
  ASSERT_FALSE(inspected);
  EXPECT_EQ(inspected.error().technical_text(), "invalid Tolvane backup: SQLite integrity check failed: " + first_row);
}

TEST(InspectDatabaseFile, NeverCreatesAMissingFile) {
  TemporaryDirectory directory;
  auto inspected = inspect_database_file(directory / "tolvane.sqlite3", std::nullopt);
  ASSERT_FALSE(inspected);
  EXPECT_EQ(inspected.error().kind, BackupErrorKind::Sqlite);
  EXPECT_TRUE(inspected.error().technical_text().starts_with("SQLite backup operation failed: "));
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
}  // namespace tolvane::database
