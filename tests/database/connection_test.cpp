/*
 * Exercises how database files are opened, checked and inspected, with a temporary directory for
 * each file or case. open_connection is the way to the live file; a path opened that way is then
 * refused by open_plain_connection and inspect_database_file, so tests that want an inspection to
 * reach the contents work on a detached_copy. verify_database_integrity, in contrast, takes the
 * live path itself. Most failures come back as DatabaseResult errors whose kind or text is
 * compared, while open_plain_connection and exec throw SqliteError.
 */
#include "database/connection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "database/database_test_support.h"
#include "database/migrations.h"
#include "database/schema.h"
#include "util/text.h"

namespace tolvane::database {
namespace {

using testing::connect;
using testing::detached_copy;
using testing::first_integrity_row;
using testing::insert_orphan_pet;
using testing::migrated_connection;
using testing::query_text;
using testing::TemporaryDirectory;
using testing::write_corrupt_database;

TEST(OpenConnection, AppliesTheConnectionSettings) {
  TemporaryDirectory directory;
  const auto path = directory / "tolvane.sqlite3";
  DatabaseResult<Connection> opened = open_connection(path);
  ASSERT_TRUE(opened) << opened.error().technical_text();
  // The directory started empty, so opening also creates a missing file.
  EXPECT_TRUE(std::filesystem::exists(path));
  struct Setting {
    const char* pragma;
    const char* value;
  };
  // Read back from SQLite as text. synchronous 1 is NORMAL and temp_store 2 is MEMORY. A negative
  // cache_size counts KiB, so -32768 is 32 MiB; mmap_size is 1 GiB, journal_size_limit 64 MiB and
  // busy_timeout 5 seconds.
  for (const Setting& setting :
       {Setting{"foreign_keys", "1"}, Setting{"journal_mode", "wal"}, Setting{"synchronous", "1"},
        Setting{"wal_autocheckpoint", "1000"}, Setting{"temp_store", "2"}, Setting{"recursive_triggers", "1"},
        Setting{"cache_size", "-32768"}, Setting{"mmap_size", "1073741824"}, Setting{"busy_timeout", "5000"},
        Setting{"journal_size_limit", "67108864"}}) {
    EXPECT_EQ(query_text(*opened, std::string("PRAGMA ") + setting.pragma), setting.value) << setting.pragma;
  }
}

TEST(OpenConnection, PathsSqliteCannotOpenAreSqliteErrors) {
  TemporaryDirectory directory;
  // The explicit length of 16 keeps the NUL inside the name; without it the string would end at
  // "with", an ordinary name that opens. The second path fails because SQLite creates files but
  // not folders.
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
  // The name has to be relative to begin with "file:", hence the change of folder. It is changed
  // back before the first ASSERT, which could leave the test early.
  std::filesystem::current_path(directory.path());
  DatabaseResult<Connection> opened = open_connection("file:shop.sqlite3?mode=ro");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(opened) << opened.error().technical_text();
  // Read as a URI, the name would mean shop.sqlite3 opened read-only. The whole text, question
  // mark included, must be the file's name instead.
  EXPECT_TRUE(std::filesystem::exists(directory / "file:shop.sqlite3?mode=ro"));
  EXPECT_FALSE(std::filesystem::exists(directory / "shop.sqlite3"));
}

TEST(OpenPlainConnection, RefusesAFileOpenedAsLiveDataByAnySpellingOfItsPath) {
  TemporaryDirectory directory;
  const auto live = directory / "tolvane.sqlite3";
  (void)migrated_connection(live);
  // The link points at the directory that holds it, so link/tolvane.sqlite3 is the same file under
  // another path.
  std::filesystem::create_directory_symlink(directory.path(), directory / "link");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(directory.path());
  // The absolute path, the way through the link and the relative name must all be recognised. The
  // migrated connection was a discarded temporary, so the refusal holds even after it has closed.
  for (const std::filesystem::path& spelling :
       {live, directory / "link" / "tolvane.sqlite3", std::filesystem::path("tolvane.sqlite3")}) {
    try {
      (void)open_plain_connection(spelling, SQLITE_OPEN_READONLY);
      ADD_FAILURE() << spelling << " opened without a pass";
    } catch (const SqliteError& error) {
      // The code tells this refusal apart from a file that merely could not be opened.
      EXPECT_EQ(error.extended_code(), SQLITE_MISUSE) << spelling;
    }
    // The same refusal, but returned as an error here instead of thrown.
    auto inspected = inspect_database_file(spelling, std::nullopt);
    EXPECT_TRUE(!inspected && inspected.error().is<DatabaseError::Sqlite>()) << spelling;
  }
  std::filesystem::current_path(previous);
  EXPECT_TRUE(inspect_database_file(detached_copy(live), std::nullopt)) << "a copy is no live data";
}

TEST(OpenPlainConnection, KeepsTheSchemaOutOfReach) {
  TemporaryDirectory directory;
  (void)migrated_connection(directory / "tolvane.sqlite3");
  // Opened for writing, so the failure below cannot come from a read-only file.
  Connection connection = open_plain_connection(detached_copy(directory / "tolvane.sqlite3"), SQLITE_OPEN_READWRITE);
  // With writable_schema in force SQLite would let a plain DELETE edit sqlite_schema, so the
  // attempt has to throw.
  EXPECT_THROW(connection.exec("PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE type = 'trigger'"),
               SqliteError);
  // Also proves that the migrated schema has triggers to lose.
  EXPECT_GT(connection.query_int64("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'"), 0);
}

TEST(CheckForeignKeys, NamesTheTableTheRowAndTheParentOfTheFirstViolation) {
  TemporaryDirectory directory;
  Connection connection = migrated_connection(directory / "tolvane.sqlite3");
  // Passes before the orphan goes in, so the violation found afterwards is the orphan's.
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
  // Opening a missing file the usual way would create it, so the empty directory shows that the
  // check left nothing behind.
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST(VerifyDatabaseIntegrity, ReportsAForeignKeyViolation) {
  TemporaryDirectory directory;
  const auto path = directory / "tolvane.sqlite3";
  {
    // The inner block closes this connection before the file is verified.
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
  // The expected text is read from SQLite itself, as its wording depends on the damage and the
  // library.
  const std::string first_row = first_integrity_row(path);
  // "ok" is the answer for a sound file; getting it here would mean the file was not corrupted and
  // the test proves nothing.
  ASSERT_NE(first_row, "ok");
  DatabaseResult<void> verified = verify_database_integrity(path);
  ASSERT_FALSE(verified);
  // Equality, not a prefix: a second problem appended to the text would fail.
  EXPECT_EQ(verified.error().technical_text(), "database integrity check failed: " + first_row);
}

TEST(InspectDatabaseFile, DescribesAHealthyShopDatabase) {
  TemporaryDirectory directory;
  const auto path = directory / "tolvane.sqlite3";
  (void)migrated_connection(path);
  const auto copy = detached_copy(path);
  // Without an expected version any supported one will do; with one, the file's version must match
  // it.
  for (std::optional<std::int64_t> expected :
       {std::optional<std::int64_t>{}, std::optional<std::int64_t>{kNewestSchemaVersion}}) {
    auto inspected = inspect_database_file(copy, expected);
    ASSERT_TRUE(inspected) << inspected.error().technical_text();
    EXPECT_EQ(inspected->schema_version, kNewestSchemaVersion);
    EXPECT_EQ(inspected->application_id, 1414483030);
  }
}

TEST(InspectDatabaseFile, RefusesWhatIsNotAHealthyShopDatabase) {
  using Check = DatabaseError::IntegrityCheck;
  // One way to spoil a file, the version asked for, and the error that must result. The lambdas
  // capture nothing, so they convert to the plain function pointer.
  struct Case {
    const char* name;
    void (*prepare)(const std::filesystem::path&);
    std::optional<std::int64_t> expected_schema;
    DatabaseError error;
  };
  // The application id is judged before the schema version: a file never migrated lacks both, yet
  // the error is about its id, 0. Only with the right id set does the missing version come up.
  const Case cases[] = {
      {"never migrated", [](const auto& path) { (void)connect(path); }, std::nullopt,
       DatabaseError(DatabaseError::ForeignApplicationDatabase{0})},
      {"another application's file",
       [](const auto& path) { connect(path).exec("PRAGMA application_id = 42; PRAGMA user_version = 5"); },
       std::nullopt, DatabaseError(DatabaseError::ForeignApplicationDatabase{42})},
      {"no schema version", [](const auto& path) { connect(path).exec("PRAGMA application_id = 1414483030"); },
       std::nullopt, DatabaseError(DatabaseError::MissingSchemaVersion{})},
      {"schema from a newer release",
       [](const auto& path) {
         // The schema stays as migrated and only its number goes one past the newest, so the
         // number alone must cause the refusal.
         migrated_connection(path).exec("PRAGMA user_version = " + std::to_string(kNewestSchemaVersion + 1));
       },
       std::nullopt, DatabaseError(DatabaseError::SchemaTooNew{kNewestSchemaVersion + 1, kNewestSchemaVersion})},
      {"schema other than the expected one", [](const auto& path) { (void)migrated_connection(path); }, 4,
       DatabaseError(DatabaseError::UnexpectedSchemaVersion{kNewestSchemaVersion, 4})},
      {"orphan pet",
       [](const auto& path) {
         Connection connection = migrated_connection(path);
         insert_orphan_pet(connection);
       },
       std::nullopt,
       DatabaseError(DatabaseError::IntegrityCheckFailed{"pets row 12 references clients", Check::foreign_keys})},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    const auto path = directory / "tolvane.sqlite3";
    c.prepare(path);
    // The copy matters: the original path was opened as live data and would be refused before any
    // of these checks.
    auto inspected = inspect_database_file(detached_copy(path), c.expected_schema);
    ASSERT_FALSE(inspected) << c.name;
    // The variant's index compares the kind of error, and the text then compares the values it
    // carries.
    EXPECT_EQ(inspected.error().variant().index(), c.error.variant().index()) << c.name;
    EXPECT_EQ(inspected.error().technical_text(), c.error.technical_text()) << c.name;
    const auto* failed = inspected.error().get_if<DatabaseError::IntegrityCheckFailed>();
    // Entered only for the orphan pet, whose error also says which check failed; the other cases
    // have no such field.
    if (const auto* expected = c.error.get_if<DatabaseError::IntegrityCheckFailed>(); expected && failed) {
      EXPECT_EQ(failed->check, expected->check) << c.name;
    }
  }
}

TEST(InspectDatabaseFile, StopsAtTheFirstIntegrityProblem) {
  TemporaryDirectory directory;
  const auto path = directory / "corrupt.sqlite3";
  write_corrupt_database(path);
  const std::string first_row = first_integrity_row(path);
  ASSERT_NE(first_row, "ok");
  auto inspected = inspect_database_file(detached_copy(path), std::nullopt);
  ASSERT_FALSE(inspected);
  const auto* failed = inspected.error().get_if<DatabaseError::IntegrityCheckFailed>();
  ASSERT_NE(failed, nullptr) << inspected.error().technical_text();
  EXPECT_EQ(failed->text, first_row);
  // Damage found in the contents is told apart from the foreign_keys check that the orphan pet
  // fails.
  EXPECT_EQ(failed->check, DatabaseError::IntegrityCheck::contents);
}

TEST(InspectDatabaseFile, NeverCreatesAMissingFile) {
  TemporaryDirectory directory;
  auto inspected = inspect_database_file(directory / "tolvane.sqlite3", std::nullopt);
  ASSERT_FALSE(inspected);
  // A missing file is an SQLite error here, whereas verify_database_integrity reports it as a
  // failed integrity check.
  EXPECT_TRUE(inspected.error().is<DatabaseError::Sqlite>()) << inspected.error().technical_text();
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
}  // namespace tolvane::database
