/*
 * Makes database files that are wrong in a known way, hands them to `inspect_backup_database` and
 * compares the error's kind and text with what a backup should report. The table covers identity,
 * schema version and foreign keys; the other two tests cover a failed integrity check and a file
 * that is not there. The inspected file is a detached copy of the prepared one, except in the last
 * test, which has nothing to copy.
 */
#include "backup/database_inspection.h"

#include <gtest/gtest.h>

#include <string>

#include "database/database_test_support.h"
#include "database/schema.h"

namespace tolvane::backup {
namespace {

using database::Connection;
using database::kNewestSchemaVersion;
using database::testing::connect;
using database::testing::detached_copy;
using database::testing::first_integrity_row;
using database::testing::insert_orphan_pet;
using database::testing::migrated_connection;
using database::testing::TemporaryDirectory;
using database::testing::write_shop_with_a_wrong_index;

TEST(InspectBackupDatabase, TellsWhatIsWrongInTheBackupsWords) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture; what they need comes
    // through the path or from constants.
    void (*prepare)(const std::filesystem::path&);
    // Empty where no manifest version is to be compared with the database.
    std::optional<std::int64_t> manifest_schema;
    BackupErrorKind kind;
    std::string technical_text;
  };
  // Each case gets right what the earlier checks look at. The third sets the expected application
  // id and leaves `user_version` at SQLite's default of 0, which is reported as missing; the
  // manifest case declares 4, so it needs a newest version other than 4.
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
         // Migrated first, so the version, one above the newest, is all that is wrong.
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
    // A new directory for each case, so no file carries over from the one before.
    TemporaryDirectory directory;
    const auto path = directory / "tolvane.sqlite3";
    c.prepare(path);
    auto inspected = inspect_backup_database(detached_copy(path), c.manifest_schema);
    ASSERT_FALSE(inspected) << c.name;
    EXPECT_EQ(inspected.error().kind, c.kind) << c.name;
    EXPECT_EQ(inspected.error().technical_text(), c.technical_text) << c.name;
  }
}

TEST(InspectBackupDatabase, NamesTheFirstIntegrityProblem) {
  TemporaryDirectory directory;
  const auto path = directory / "corrupt.sqlite3";
  write_shop_with_a_wrong_index(path);
  // The expected row is read from the same file, so the test does not depend on SQLite's wording.
  const std::string first_row = first_integrity_row(path);
  auto inspected = inspect_backup_database(detached_copy(path), std::nullopt);
  ASSERT_FALSE(inspected);
  EXPECT_EQ(inspected.error().kind, BackupErrorKind::InvalidArchive);
  EXPECT_EQ(inspected.error().technical_text(), "invalid Tolvane backup: SQLite integrity check failed: " + first_row);
}

TEST(InspectBackupDatabase, AFileSqliteCannotOpenIsASqliteFailure) {
  TemporaryDirectory directory;
  // Nothing was created at this path. The failure must be told as SQLite's, not as an invalid
  // archive.
  auto inspected = inspect_backup_database(directory / "tolvane.sqlite3", std::nullopt);
  ASSERT_FALSE(inspected);
  EXPECT_EQ(inspected.error().kind, BackupErrorKind::Sqlite);
  // Only the prefix is compared; the rest is left open and printed on failure.
  EXPECT_TRUE(inspected.error().technical_text().starts_with("SQLite backup operation failed: "))
      << inspected.error().technical_text();
  // SQLite can create a missing database when it opens one; the inspection must not leave such a
  // file behind.
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
}  // namespace tolvane::backup
