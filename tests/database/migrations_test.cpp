#include "database/migrations.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "database/connection.h"
#include "database/database_test_support.h"
#include "database/schema.h"
#include "util/text.h"

namespace tolvane::database {
namespace {

using testing::connect;
using testing::migrated_connection;
using testing::now_epoch_milliseconds;
using testing::query_text;
using testing::TemporaryDirectory;

// Binary mode keeps line endings as they are on disk. A file that cannot be opened yields an empty
// string, which callers have to rule out themselves.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::int64_t user_version(Connection& connection) { return connection.query_int64("PRAGMA user_version"); }

TEST(MigrationChecksum, IsTheLowerCaseHexSha256OfTheExactBytes) {
  EXPECT_EQ(migration_checksum("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Only the line ending differs, so converting a script's line endings is enough to make it fail
  // against the checksum recorded in existing databases.
  EXPECT_NE(migration_checksum("abc\n"), migration_checksum("abc\r\n"));
}

// Ties three lists together by position: entry i of the table has version i + 1, names[i] and
// files[i]. A new migration therefore needs an entry in both lists here, in order.
TEST(MigrationTable, EmbedsTheScriptFilesByteForByte) {
  const char* files[] = {
      "0001_core_records.sql",    "0002_shop_workflows.sql",        "0003_search_index.sql",
      "0004_client_sms.sql",      "0005_managed_service.sql",       "0006_schedule_overlap.sql",
      "0007_recent_grooming.sql", "0008_client_lists.sql",          "0009_appointment_book_order.sql",
      "0010_search_prefixes.sql", "0011_imported_client_phones.sql", "0012_import_external_ids.sql",
      "0013_report_completions.sql", "0014_report_figures.sql", "0015_report_sales.sql"};
  const std::vector<std::string> names{"core_records",    "shop_workflows",        "search_index",
                                       "client_sms",      "managed_service",       "schedule_overlap",
                                       "recent_grooming", "client_lists",          "appointment_book_order",
                                       "search_prefixes", "imported_client_phones", "import_external_ids",
                                       "report_completions", "report_figures", "report_sales"};
  const auto table = migration_table();
  // Has to stop the test on a mismatch, because the loop indexes the lists by the table's size.
  ASSERT_EQ(table.size(), std::size(files));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].version, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(table[i].name, names[i]);
    const std::string on_disk = read_file(std::filesystem::path(TOLVANE_MIGRATIONS_SOURCE_DIR) / files[i]);
    ASSERT_FALSE(on_disk.empty()) << files[i];
    // Compared with == inside EXPECT_TRUE, so a failure names the file instead of printing two
    // whole scripts.
    EXPECT_TRUE(table[i].sql == on_disk) << files[i] << " differs from its embedded copy";
  }
}

TEST(OpenAndMigrateDatabase, BuildsANewFileThroughEveryGeneration) {
  TemporaryDirectory directory;
  // Neither parent folder exists yet, so opening the database has to create both.
  const auto path = directory / "data" / "nested" / "tolvane.sqlite3";
  const std::int64_t before = now_epoch_milliseconds();
  DatabaseResult<DatabaseHandle> migrated = open_and_migrate_database(path);
  const std::int64_t after = now_epoch_milliseconds();
  ASSERT_TRUE(migrated) << migrated.error().technical_text();
  EXPECT_EQ(migrated->path, path);

  Connection connection = connect(path);
  EXPECT_EQ(user_version(connection), kNewestSchemaVersion);
  EXPECT_EQ(connection.query_int64("PRAGMA application_id"), 1414483030);
  // The history is read in step with the migration table, one row for each script in version
  // order, and the final step must find nothing left over.
  Statement history =
      connection.prepare("SELECT version, name, checksum, applied_at FROM schema_migrations ORDER BY version");
  for (const Migration& migration : migration_table()) {
    ASSERT_TRUE(history.step());
    EXPECT_EQ(history.column_int64(0), migration.version);
    EXPECT_EQ(history.column_text(1), migration.name);
    EXPECT_EQ(history.column_text(2), migration_checksum(migration.sql));
    // applied_at is in epoch milliseconds. The 5 ms on either side allows for small differences
    // between the test's clock readings and the recorded time.
    EXPECT_GE(history.column_int64(3), before - 5);
    EXPECT_LE(history.column_int64(3), after + 5);
  }
  EXPECT_FALSE(history.step());
}

TEST(OpenAndMigrateDatabase, ReopeningAMigratedFileChangesNothing) {
  TemporaryDirectory directory;
  const auto path = directory / "tolvane.sqlite3";
  // Joins the name and SQL of the schema objects with the full history rows. Because applied_at is
  // included, applying a migration again would show even if it produced the same schema. Automatic
  // indexes have NULL as their SQL, so group_concat skips them.
  const char* snapshot_query =
      "SELECT (SELECT group_concat(name || sql, ';') FROM sqlite_schema) || "
      "(SELECT group_concat(version || name || checksum || applied_at, ';') FROM schema_migrations)";
  std::string before;
  {
    Connection connection = migrated_connection(path);
    before = query_text(connection, snapshot_query);
  }
  DatabaseResult<DatabaseHandle> reopened = open_and_migrate_database(path);
  ASSERT_TRUE(reopened) << reopened.error().technical_text();
  Connection connection = connect(path);
  EXPECT_EQ(query_text(connection, snapshot_query), before);
  EXPECT_EQ(user_version(connection), kNewestSchemaVersion);
}

// One file to refuse: prepare writes it at the given path and must leave it closed, and
// technical_text is the complete error expected, not a part of it.
struct Refusal {
  const char* name;
  std::function<void(const std::filesystem::path&)> prepare;
  std::string technical_text;
};

// Each case prepares a file that the engine must refuse, with that exact text,
// leaving user_version and the history as they were.
TEST(OpenAndMigrateDatabase, RefusesFilesItCannotTrust) {
  // Starts from a fully migrated shop, while raw below starts from an empty file with no history
  // table. Both capture the SQL by value because the returned function runs later, and both use a
  // temporary connection that closes before the file is opened for migration.
  const auto tamper = [](std::string sql) {
    return [sql](const std::filesystem::path& path) { migrated_connection(path).exec(sql); };
  };
  const auto raw = [](std::string sql) {
    return [sql](const std::filesystem::path& path) { connect(path).exec(sql); };
  };
  const std::string newest = std::to_string(kNewestSchemaVersion);
  const std::string newer = std::to_string(kNewestSchemaVersion + 1);
  const std::string newer_refusal =
      "this database was created by a newer Tolvane version (schema " + newer + ", supported " + newest + ")";
  // The counts in the messages come from the history rows. Keeping versions 1 to 3 with
  // user_version 2 gives "3 contiguous entries through 3". Removing versions 3 and 5 from the
  // fifteen leaves 13 entries with 15 as the highest. In the changed-name case the error shows the
  // script's own name, search_index, not the recorded "search". Where two things are wrong, the
  // text also fixes which one is reported first, as with the newer schema and application id 42.
  const std::vector<Refusal> refusals{
      {"schema from a newer release", tamper("PRAGMA user_version = " + newer), newer_refusal},
      {"newer schema is refused before the application id is read",
       raw("PRAGMA user_version = " + newer + "; PRAGMA application_id = 42"), newer_refusal},
      {"another application's file", raw("CREATE TABLE theirs (x); PRAGMA application_id = 42"),
       "the selected SQLite file belongs to another application (application id 42)"},
      {"changed checksum", tamper("UPDATE schema_migrations SET checksum = upper(checksum) WHERE version = 2"),
       "database migration 2 (shop_workflows) no longer matches its recorded checksum"},
      {"changed name", tamper("UPDATE schema_migrations SET name = 'search' WHERE version = 3"),
       "database migration 3 (search_index) no longer matches its recorded checksum"},
      {"history ahead of the user version",
       tamper("DELETE FROM schema_migrations WHERE version > 3; PRAGMA user_version = 2"),
       "database migration history is invalid: PRAGMA user_version is 2, but migration history contains 3 "
       "contiguous entries through 3"},
      {"gap in the history", tamper("DELETE FROM schema_migrations WHERE version IN (3, 5); PRAGMA user_version = 3"),
       "database migration history is invalid: PRAGMA user_version is 3, but migration history contains " +
           std::to_string(kNewestSchemaVersion - 2) + " contiguous entries through " + newest},
      {"history row without a script",
       tamper("INSERT INTO schema_migrations (version, name, checksum) VALUES (" + newer +
              ", 'future', printf('%064d', 0))"),
       newer_refusal},
      {"user version without a history table", raw("PRAGMA user_version = 3"),
       "database migration history is invalid: schema version 3 has no migration history"},
      {"negative user version", raw("PRAGMA user_version = -1"),
       "database migration history is invalid: PRAGMA user_version is -1, but migration history contains 0 "
       "contiguous entries through 0"},
  };
  for (const Refusal& refusal : refusals) {
    TemporaryDirectory directory;
    const auto path = directory / "tolvane.sqlite3";
    refusal.prepare(path);
    const auto state_query = "SELECT (SELECT group_concat(name, ',') FROM sqlite_schema)";
    std::string schema_before;
    std::int64_t version_before = 0;
    {
      // The state is read after the damage and before the attempt, on a connection that closes in
      // between, so it describes exactly what the migration code will meet.
      Connection connection = connect(path);
      schema_before = query_text(connection, state_query);
      version_before = user_version(connection);
    }
    DatabaseResult<DatabaseHandle> migrated = open_and_migrate_database(path);
    ASSERT_FALSE(migrated) << refusal.name;
    EXPECT_EQ(migrated.error().technical_text(), refusal.technical_text) << refusal.name;
    Connection connection = connect(path);
    EXPECT_EQ(user_version(connection), version_before) << refusal.name;
    // For a negative user version only the version itself is compared; the other cases must also
    // keep the same list of schema objects.
    if (version_before >= 0) {
      EXPECT_EQ(query_text(connection, state_query), schema_before) << refusal.name;
    }
  }
}

TEST(OpenAndMigrateDatabase, RefusesPathsItCannotUse) {
  TemporaryDirectory directory;
  DatabaseResult<DatabaseHandle> on_directory = open_and_migrate_database(directory.path());
  ASSERT_FALSE(on_directory);
  EXPECT_TRUE(on_directory.error().is<DatabaseError::DatabasePathIsDirectory>());
  EXPECT_EQ(on_directory.error().technical_text(),
            "the database path points to a directory: " + path_text(directory.path()));

  // The temporary stream closes at once and leaves a regular file where a folder would be needed,
  // so creating "data" beneath it must fail.
  std::ofstream(directory / "plain-file") << "not a folder";
  const auto parent = directory / "plain-file" / "data";
  DatabaseResult<DatabaseHandle> under_file = open_and_migrate_database(parent / "tolvane.sqlite3");
  ASSERT_FALSE(under_file);
  EXPECT_TRUE(under_file.error().is<DatabaseError::CreateDataDirectory>());
  // Only the beginning is compared, up to the colon; what follows is not fixed by this test.
  EXPECT_TRUE(under_file.error().technical_text().starts_with("could not create the Tolvane data directory at " +
                                                              path_text(parent) + ": "))
      << under_file.error().technical_text();
}

TEST(ApplyMigrations, ResumesAtTheFirstMissingGenerationAndCarriesPhonesOver) {
  TemporaryDirectory directory;
  Connection connection = connect(directory / "tolvane.sqlite3");
  // Generation 3 still keeps phone numbers in columns of clients, so the rows inserted below have
  // to be carried into client_phones by later scripts.
  ASSERT_TRUE(apply_migrations(connection, migration_table().first(3)));
  ASSERT_EQ(user_version(connection), 3);
  // Each client tries a different path. Ada's two different numbers both survive. Ben's primary
  // has only six digits and gets no row, so his alternate stands alone. Cy's alternate has the
  // same ten digits as his primary, and the two become one row.
  connection.exec(R"sql(
    INSERT INTO clients (id, first_name, primary_phone, normalized_primary_phone, alternate_phone,
                         normalized_alternate_phone)
    VALUES (1, 'Ada', ' (555) 201-3344 ', '5552013344', '201-3345', '2013345'),
           (2, 'Ben', '201-334', '201334', '+1 555 201 3344 0000', '1555201334400000'),
           (3, 'Cy', '555 201 3344', '5552013344', '(555) 201 3344', '5552013344');
    INSERT INTO messages (client_id, message_type, channel, recipient, body)
    VALUES (1, 'custom', 'test', '5552013344', 'Hello');
    INSERT INTO integration_credentials (provider, display_name) VALUES ('twilio', 'Configured earlier');
  )sql");

  // Without a table argument the whole built-in table is used. It must skip the three generations
  // already recorded and start with the fourth.
  DatabaseResult<void> resumed = apply_migrations(connection);
  ASSERT_TRUE(resumed) << resumed.error().technical_text();
  EXPECT_EQ(user_version(connection), kNewestSchemaVersion);
  EXPECT_EQ(connection.query_int64("SELECT count(*) FROM schema_migrations"), kNewestSchemaVersion);

  Statement phones = connection.prepare(
      "SELECT client_id, label, phone, normalized_phone, is_primary, sms_enabled, pickup_notifications, sort_order "
      "FROM client_phones ORDER BY client_id, sort_order");
  // The fields follow the SELECT, so Ada's first row reads as primary 1, SMS 1, pickup
  // notifications 1, sort order 0. The sort order counts from 0 for each client, which is why
  // Ben's only number has 0 although it was his alternate.
  const std::vector<std::string> expected{
      "1|Mobile|(555) 201-3344|5552013344|1|1|1|0",
      "1|Alternate|201-3345|2013345|0|1|0|1",
      // Generation 11 reads Ben's alternate from its text (15 digits), where
      // generation 4 read its stored digits (16, one too many to text).
      "2|Alternate|+1 555 201 3344 0000|155520133440000|0|1|0|0",
      "3|Mobile|555 201 3344|5552013344|1|1|1|0",
  };
  std::vector<std::string> carried;
  while (phones.step()) {
    std::string row;
    for (int column = 0; column < phones.column_count(); ++column) {
      row += (column ? "|" : "") + phones.column_text(column);
    }
    carried.push_back(row);
  }
  EXPECT_EQ(carried, expected);
  // quote() makes NULL and an empty string readable and distinct. The older message gets no link
  // to a phone row, even though its recipient matches Ada's number, and its label is empty rather
  // than NULL.
  EXPECT_EQ(query_text(connection, "SELECT quote(client_phone_id) || '|' || quote(recipient_label) FROM messages"),
            "NULL|''");
  // A provider row that existed before the upgrade must keep the name the shop gave it.
  EXPECT_EQ(query_text(connection, "SELECT display_name FROM integration_credentials WHERE provider = 'twilio'"),
            "Configured earlier");
}

// Generation 10 keeps fewer prefix entries in the full-text index: every
// prefix length still finds exactly what it found, and the triggers still feed
// the rebuilt index.
TEST(ApplyMigrations, TheSearchIndexWithFewerPrefixEntriesFindsTheSameDocuments) {
  TemporaryDirectory directory;
  Connection connection = connect(directory / "tolvane.sqlite3");
  // Stops just before the generation that rebuilds the search index, so the same searches can run
  // against the old index and the new one.
  ASSERT_TRUE(apply_migrations(connection, migration_table().first(9)));
  connection.exec(R"sql(
    INSERT INTO clients (id, first_name, last_name, city, internal_notes)
    VALUES (1, 'Bella', 'Bellamy', 'Belmont', 'Prefers mornings'),
           (2, 'Ben', 'Bell', 'Boston', 'Bel canto singer'),
           (3, 'Zoë', 'Bélanger', '', '');
    INSERT INTO pets (id, client_id, name, breed) VALUES (1, 1, 'Belle', 'Bedlington'), (2, 3, 'Bo', 'Beagle');
  )sql");
  // The prefixes run from one letter to seven, with accented spellings and a two-word search, so
  // they cover lengths both with and without prefix entries of their own after the rebuild.
  const std::vector<std::string> searches{"b*", "be*", "bel*", "bell*", "bella*", "bellamy*", "bé*", "zo*", "pr* mo*"};
  // Returns the matching row ids as one string, such as "1 2". Sorting by rowid keeps the
  // comparison independent of the order the index yields, and coalesce turns a search without
  // matches into an empty string instead of NULL.
  const auto found = [&](const std::string& search) {
    Statement select = connection.prepare(
        "SELECT coalesce(group_concat(rowid, ' '), '') FROM (SELECT rowid FROM search_index WHERE search_index MATCH ?1 "
        "ORDER BY rowid)");
    select.bind(1, search);
    EXPECT_TRUE(select.step());
    return select.column_text(0);
  };
  std::vector<std::string> before;
  for (const std::string& search : searches) before.push_back(found(search));
  // Makes sure "bel*" found something, so the later comparison cannot succeed by matching empty
  // results with empty results.
  ASSERT_NE(before[2], "");

  ASSERT_TRUE(apply_migrations(connection));
  EXPECT_NE(query_text(connection, "SELECT sql FROM sqlite_schema WHERE name = 'search_index'").find("prefix = '2'"),
            std::string::npos);
  for (std::size_t index = 0; index < searches.size(); ++index)
    EXPECT_EQ(found(searches[index]), before[index]) << searches[index];
  // This is an FTS5 command written as an insert, not a new row. It raises an error if the index
  // is inconsistent, and rank 1 extends the check to an external content table.
  EXPECT_NO_THROW(connection.exec("INSERT INTO search_index (search_index, rank) VALUES ('integrity-check', 1)"));

  connection.exec("INSERT INTO clients (id, first_name, last_name) VALUES (4, 'Belinda', 'Ortiz')");
  // Belinda is the only name starting with "beli", so the search must return just the id of her
  // document. It can do so only if the insert reached both the documents and the rebuilt index.
  EXPECT_EQ(found("beli*"), query_text(connection, "SELECT id FROM search_documents WHERE title = 'Belinda Ortiz'"));
}

TEST(ApplyMigrations, AFailingGenerationLeavesNoTraceAndTheNextRunResumes) {
  // The first statement succeeds and the second fails, so half_done exists for a moment and only a
  // rollback of the whole script can remove it.
  const std::string broken_script = "CREATE TABLE half_done (x INTEGER) STRICT;\nINSERT INTO nowhere VALUES (1);\n";
  const std::vector<Migration> broken{migration_table()[0], {2, "shop_workflows", broken_script}};
  TemporaryDirectory directory;
  Connection connection = connect(directory / "tolvane.sqlite3");

  DatabaseResult<void> failed = apply_migrations(connection, broken);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().technical_text(), "database error: no such table: nowhere");
  // Generation 1 was committed on its own and stays; the failure undoes generation 2 alone.
  EXPECT_EQ(user_version(connection), 1);
  EXPECT_FALSE(connection.in_transaction());
  EXPECT_EQ(connection.query_int64("SELECT count(*) FROM sqlite_schema WHERE name = 'half_done'"), 0);
  EXPECT_EQ(connection.query_int64("SELECT count(*) FROM schema_migrations"), 1);

  // The broken script left no history row, so the real second script is not compared with a
  // checksum of the broken one and can simply be applied.
  DatabaseResult<void> resumed = apply_migrations(connection);
  ASSERT_TRUE(resumed) << resumed.error().technical_text();
  EXPECT_EQ(user_version(connection), kNewestSchemaVersion);
}

TEST(ApplyMigrations, ChecksTheMigrationTableItself) {
  TemporaryDirectory directory;
  Connection connection = connect(directory / "tolvane.sqlite3");
  // Versions must follow the position in the table: the second entry is expected to be 2, so 3 is
  // refused. A script or a name made only of whitespace counts as empty.
  const std::vector<Migration> misnumbered{{1, "first", "SELECT 1;"}, {3, "third", "SELECT 3;"}};
  const std::vector<Migration> empty_script{{1, "first", "SELECT 1;"}, {2, "second", " \n\t"}};
  const std::vector<Migration> blank_name{{1, "  ", "SELECT 1;"}};
  // Holds the table by reference, so the tables above have to be named variables that outlive the
  // loop.
  struct Case {
    const std::vector<Migration>& table;
    const char* text;
  };
  for (const Case& c :
       {Case{misnumbered, "embedded migration third is version 3, expected 2"},
        Case{empty_script, "embedded migration 2 is empty"}, Case{blank_name, "embedded migration 1 is empty"}}) {
    DatabaseResult<void> applied = apply_migrations(connection, c.table);
    ASSERT_FALSE(applied) << c.text;
    EXPECT_EQ(applied.error().technical_text(), std::string("database migration history is invalid: ") + c.text);
  }
  // Two of the tables begin with a valid first entry, yet not even a history table exists
  // afterwards: the table is checked as a whole before anything is written.
  EXPECT_EQ(connection.query_int64("SELECT count(*) FROM sqlite_schema"), 0);
}

TEST(CommitMigration, RollsBackWhenTheCommitFails) {
  TemporaryDirectory directory;
  Connection connection = migrated_connection(directory / "tolvane.sqlite3");
  connection.exec(
      "BEGIN IMMEDIATE; PRAGMA defer_foreign_keys = ON;"
      "INSERT INTO pets (client_id, name) VALUES (99, 'Orphan');");
  DatabaseResult<void> committed = commit_migration(connection);
  ASSERT_FALSE(committed);
  ASSERT_NE(committed.error().get_if<DatabaseError::Sqlite>(), nullptr);
  // The extended code shows that the commit failed because of the foreign key and not for some
  // other reason, such as a lock.
  EXPECT_EQ(committed.error().get_if<DatabaseError::Sqlite>()->error.extended_code(), SQLITE_CONSTRAINT_FOREIGNKEY);
  // SQLite leaves the transaction open when a commit fails on a deferred foreign key, so
  // commit_migration has to roll back itself. Without that, the orphan would still be visible on
  // this connection and the write lock would remain.
  EXPECT_FALSE(connection.in_transaction());
  EXPECT_EQ(connection.query_int64("SELECT count(*) FROM pets"), 0);
}

}  // namespace
}  // namespace tolvane::database
