/*
 * Checks restoring a shop from a backup archive end to end, with real files and a SQLite database.
 * The tests make a backup, change the shop or the archive, call restore_backup_archive, and then
 * look at the live data, the history and audit rows and the folders left on disk. Altered archives
 * are built from the entries or bytes of a good one; where the refusal should come from a later
 * check, the manifest and its checksum are brought back in step first. The last two tests put the
 * same change into a live shop and into an archived database and compare how backup and restore
 * judge it, the very last adding the integrity check and start-up.
 */
#include "backup/restore_job.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>

#include "backup/archive_builder.h"
#include "backup/backup_fixture.h"
#include "backup/backup_history.h"
#include "backup/backup_writer.h"
#include "backup/live_data_swap.h"
#include "backup/operation_lock.h"
#include "backup/raw_zip.h"
#include "backup/watched_file_system.h"
#include "commands/backup_commands.h"
#include "database/migrations.h"
#include "database/schema.h"
#include "runtime/startup.h"
#include "util/json.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

using testing::ArchiveEntry;
using testing::names_in;

// GoogleTest builds a new fixture object for each test, so a test that swaps or damages the live
// data leaves nothing behind for the next one. Both helpers work on the shop at paths_; directory_
// is the place for archives that should lie outside its backups folder.
class RestoreJobTest : public testing::BackupFixture {
 public:
  // A backup of the shop as it is now, moved out of the backups folder.
  std::filesystem::path back_up_to(const std::string& name) {
    auto created = run_backup_under_lock(paths_, BackupKind::manual);
    // An EXPECT, because the ASSERT macros return without a value and so compile only in functions
    // that return void.
    EXPECT_TRUE(created) << created.error().technical_text();
    const std::filesystem::path archive = directory_ / name;
    // With the archive gone from the backups folder, a later restore has no file there to list for
    // it. That is why the round trip below expects only the safety backup in the history, while
    // the test that leaves its archives in place expects them all.
    std::filesystem::rename(created->path, archive);
    return archive;
  }

  // Goes through connect() at each call instead of keeping a connection, so a count made after a
  // restore reads the database that is live by then and not the one that was swapped out.
  std::int64_t count(const std::string& sql) const { return connect().query_int64(sql); }
};

// Covers a successful restore from every side: rows, files and settings return to the backed-up
// state, the replaced state survives in the safety backup, and the history, audit log and data
// folder show what happened.
TEST_F(RestoreJobTest, ARoundTripBringsBackExactlyTheBackedUpState) {
  add_client("Maple");
  add_attachment("pet/1/rex.jpg", "rex before");
  add_attachment("pet/2/nested/deep/file.pdf", "a nested document");
  // Settings are stored as JSON text, so the quotes belong to the value and come back in the
  // comparison further down.
  store_setting("backups.schedule", "\"on_exit\"");
  const std::filesystem::path archive = back_up_to("shop.tolvane-backup");
  // Taken before any change, so the later comparison covers names and contents together: a file
  // added since must be gone and a changed one must have its old bytes.
  const auto attachments_backed_up = testing::folder_contents(paths_.attachments_directory);

  // From here the shop is made to differ in each kind of data the backup holds: a new client, a
  // new attachment, a rewritten attachment and a changed setting. Anything the restore forgot
  // would show up below.
  add_client("Juniper");
  add_attachment("pet/3/later.jpg", "added after the backup");
  testing::write_file(paths_.attachments_directory / "pet/1/rex.jpg", "rex changed");
  // The file was overwritten behind the shop's back, so its row is brought in line by hand: "rex
  // changed" is 11 bytes. Otherwise the safety backup would meet a file that differs from its
  // record, which is a case of its own and not the one tested here.
  connect()
      .prepare("UPDATE attachments SET byte_size = 11, sha256 = ?1 WHERE relative_path = 'pet/1/rex.jpg'")
      .bind_all(sha256_hex_of_bytes("rex changed"))
      .run();
  store_setting("backups.schedule", "\"daily\"");

  auto outcome = restore_backup_archive(paths_, archive);
  // An ASSERT, since everything below reads through outcome, which holds no value after a failure.
  ASSERT_TRUE(outcome) << outcome.error().technical_text();

  // Juniper was added after the backup, so her absence shows that the database was replaced and
  // not merged.
  EXPECT_EQ(client_names(), std::vector<std::string>{"Maple"});
  EXPECT_EQ(testing::folder_contents(paths_.attachments_directory), attachments_backed_up);
  auto schedule = connect().prepare("SELECT value_json FROM settings WHERE key = 'backups.schedule'");
  ASSERT_TRUE(schedule.step());
  EXPECT_EQ(schedule.column_text(0), "\"on_exit\"");

  EXPECT_EQ(outcome->restored_from, archive);
  // The four are the database, the settings snapshot and the two attachments. The manifest and its
  // checksum are entries of the archive too but do not list themselves.
  EXPECT_EQ(outcome->restored_manifest.files.size(), 4u);
  EXPECT_TRUE(outcome->history_recorded);
  // The safety backup holds the replaced data and is listed in the restored history.
  ASSERT_TRUE(outcome->safety_backup.history_id);
  EXPECT_EQ(outcome->safety_backup.manifest.kind, BackupKind::pre_restore);
  EXPECT_TRUE(std::filesystem::exists(outcome->safety_backup.path));
  auto safety_entries = testing::read_archive_entries(outcome->safety_backup.path);
  // The file added after the backup is gone from the live shop by now, so finding it here proves
  // the safety backup was taken before the swap.
  EXPECT_EQ(testing::entry_named(safety_entries, "attachments/pet/3/later.jpg").content, "added after the backup");
  // The restored history is the archived one (taken before the archive's own
  // row was written) with the safety backup added.
  auto history = connect().prepare("SELECT id, backup_type, status, archive_relative_path FROM backup_history");
  // Each row is joined into one string of type, status and path, so a single comparison checks the
  // values and also that there is exactly one row.
  std::vector<std::string> rows;
  while (history.step())
    rows.push_back(history.column_text(1) + " " + history.column_text(2) + " " + history.column_text(3));
  EXPECT_EQ(rows, std::vector<std::string>{"pre_restore completed " + outcome->safety_backup.path.filename().string()});

  // The audit log ends with the one restore row and its three keys.
  auto audit = connect().prepare(
      "SELECT action, entity_type, entity_public_id, summary, metadata_json, staff_id, entity_id FROM audit_log "
      "ORDER BY id DESC LIMIT 1");
  // Without a row to stand on, the column reads below would have nothing to read.
  ASSERT_TRUE(audit.step());
  EXPECT_EQ(audit.column_text(0), "backup.restored");
  EXPECT_EQ(audit.column_text(1), "backup");
  EXPECT_EQ(audit.column_text(2), outcome->restored_manifest.archive_id);
  EXPECT_EQ(audit.column_text(3), "Tolvane backup restored");
  // The metadata is compared as dumped text, so an additional key or a different value fails the
  // test as well as a missing one.
  EXPECT_EQ(audit.column_text(4), Json({{"archive_id", outcome->restored_manifest.archive_id},
                                        {"safety_archive_id", outcome->safety_backup.manifest.archive_id},
                                        {"source_filename", "shop.tolvane-backup"}})
                                      .dump());
  // Columns 5 and 6 are staff_id and entity_id: the restore is recorded without a staff member,
  // and the backup is identified by its public id in column 2 alone.
  EXPECT_TRUE(audit.column_is_null(5));
  EXPECT_TRUE(audit.column_is_null(6));

  // No staging or rollback folder stays behind.
  for (const auto& name : names_in(paths_.data_directory)) EXPECT_FALSE(name.starts_with(".tolvane-restore")) << name;
  EXPECT_TRUE(database::verify_database_integrity(paths_.database_path));
}

// The lock is held by the test itself, and the restore has to come back with an error instead of
// waiting for it; a restore that waited would hang here, because the lock is released only when
// the test ends.
TEST_F(RestoreJobTest, ARestoreWhileAnotherJobRunsIsRefusedAtOnce) {
  const std::filesystem::path archive = back_up_to("shop.tolvane-backup");
  auto held = acquire_backup_operation_lock(paths_.data_directory);
  ASSERT_TRUE(held);
  // Listed after the lock is taken, so that whatever the lock itself leaves in the data folder is
  // in both lists and only traces of the refused restore can make them differ.
  const auto data_names = names_in(paths_.data_directory);
  auto refused = restore_backup_archive(paths_, archive);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, BackupErrorKind::OperationInProgress);
  EXPECT_EQ(names_in(paths_.data_directory), data_names) << "no staging folder";
}

// Restores an archive made by one shop into another: the older shop only supplies the archive, and
// the fixture's own shop at paths_ receives it.
TEST_F(RestoreJobTest, AnArchiveOfAnOlderGenerationIsMigratedBeforeItGoesLive) {
  // A shop still on generation 4, backed up as it is.
  testing::ShopDirectory older;
  // The database the older shop comes with has to go first, so that the migrations below start
  // from an empty file and stop at generation 4.
  std::filesystem::remove(older.paths_.database_path);
  {
    // The connection lives in its own block and is closed before the shop is used and backed up.
    auto connection = database::open_connection(older.paths_.database_path);
    ASSERT_TRUE(connection);
    // Applying only the first four entries of the migration table leaves the schema as it stood at
    // that generation.
    ASSERT_TRUE(database::apply_migrations(*connection, database::migration_table().first(4)));
  }
  older.add_client("From generation four");
  auto created = run_backup_under_lock(older.paths_, BackupKind::manual);
  ASSERT_TRUE(created) << created.error().technical_text();
  // Confirms the premise: if the backup had migrated the shop on its way, the restore would have
  // nothing left to migrate and the test would prove nothing.
  EXPECT_EQ(created->manifest.schema_version, 4);

  auto outcome = restore_backup_archive(paths_, created->path);
  ASSERT_TRUE(outcome) << outcome.error().technical_text();
  EXPECT_EQ(client_names(), std::vector<std::string>{"From generation four"});
  // SQLite keeps user_version in the database file, so reading the newest number here shows that
  // the file now live was brought up from 4.
  EXPECT_EQ(count("PRAGMA user_version"), database::kNewestSchemaVersion);
}

// Past the swap there is no way back, so a failure to write the audit row or the safety backup's
// history row must not turn the restore into an error. The outcome still succeeds and reports the
// gap through history_recorded and an empty history_id.
TEST_F(RestoreJobTest, WhatFailsToBeRecordedAfterTheSwapOnlyClearsHistoryRecorded) {
  add_client("Archived");
  const std::filesystem::path archive = back_up_to("shop.tolvane-backup");
  // Once the swap is committed (its rollback folder goes), triggers refuse
  // the two records.
  testing::WatchedFileSystem files;
  // The hook runs after a folder has been removed through this file system object, which gives the
  // test a moment between the swap and the two records without any change to the code under test.
  files.after_remove_all = [this](const std::filesystem::path& removed) {
    // Other folders may be removed during a restore as well; only the one with the rollback prefix
    // marks the committed swap.
    if (!removed.filename().string().starts_with(kRollbackFolderPrefix)) return;
    // At this point connect() opens the restored database, which is the one the records go to.
    // Triggers made before the restore would sit in the replaced database, and in the archive they
    // would have it refused for its schema.
    connect().exec(
        "CREATE TRIGGER refuse_restore_audit BEFORE INSERT ON audit_log WHEN NEW.action = 'backup.restored' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        "CREATE TRIGGER refuse_safety_row BEFORE INSERT ON backup_history WHEN NEW.backup_type = 'pre_restore' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  };

  // The third argument replaces the file system the restore works through, so its removals reach
  // the hook above.
  auto outcome = restore_backup_archive(paths_, archive, files);
  ASSERT_TRUE(outcome) << outcome.error().technical_text();
  EXPECT_FALSE(outcome->history_recorded);
  EXPECT_FALSE(outcome->safety_backup.history_id);
  // The archived client being there shows that the failed records did not undo the swap.
  EXPECT_EQ(client_names(), std::vector<std::string>{"Archived"});
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action = 'backup.restored'"), 0);
}

// A file name on disk may hold bytes that are not valid UTF-8, while the audit metadata is JSON,
// whose text must be Unicode. The name is then recorded as null, and the restore and its records
// still succeed.
TEST_F(RestoreJobTest, ASourceNameThatIsNotUnicodeIsRecordedAsNull) {
  // The byte 0xFF does not occur in valid UTF-8. The hex escape ends at the full stop because that
  // is not a hex digit; a letter from a to f there would be read as part of the escape.
  const std::filesystem::path archive = directory_ / "shop-\xff.tolvane-backup";
  std::filesystem::rename(back_up_to("shop.tolvane-backup"), archive);
  auto outcome = restore_backup_archive(paths_, archive);
  ASSERT_TRUE(outcome) << outcome.error().technical_text();
  EXPECT_TRUE(outcome->history_recorded);
  auto metadata = connect().prepare("SELECT metadata_json FROM audit_log WHERE action = 'backup.restored'");
  ASSERT_TRUE(metadata.step());
  EXPECT_EQ(Json::parse(metadata.column_text(0))["source_filename"], nullptr);
}

// ANALYZE adds a table that no migration creates, so a strict schema comparison could take an
// ordinary shop for an altered one. Both the backup and the restore have to let it through.
TEST_F(RestoreJobTest, AShopAfterAnalyzeIsBackedUpAndRestoredWithItsRows) {
  add_client("Maple");
  add_client("Juniper");
  connect().exec("ANALYZE");
  // Makes sure the statistics table really exists; without it the rest would pass without testing
  // anything.
  ASSERT_EQ(count("SELECT count(*) FROM sqlite_schema WHERE name = 'sqlite_stat1'"), 1);
  const std::filesystem::path archive = back_up_to("analyzed.tolvane-backup");
  add_client("After the backup");

  auto outcome = restore_backup_archive(paths_, archive);
  ASSERT_TRUE(outcome) << outcome.error().technical_text();
  // The parentheses around the braced list are needed because the preprocessor would otherwise
  // split the macro's arguments at the comma inside the braces.
  EXPECT_EQ(client_names(), (std::vector<std::string>{"Maple", "Juniper"}));
  EXPECT_TRUE(database::verify_database_integrity(paths_.database_path));
}

// After a restore the history comes from the archive and knows nothing of later backups, or of the
// archive's own. This test checks that the list is completed from the files in the backups folder,
// without duplicates and without files that only look like archives.
TEST_F(RestoreJobTest, AfterARestoreEveryArchiveOfTheFolderIsListedAndNothingElse) {
  std::vector<BackupCreated> made;
  // Each round adds a client before its backup, so the first archive holds one client, the second
  // two and the third three. One of them is automatic, to see that the kind is kept per archive.
  for (const char* name : {"First", "Second", "Third"}) {
    add_client(name);
    // The loop variable is a const char pointer, so one side is made a std::string to compare the
    // text and not the addresses.
    auto created =
        run_backup_under_lock(paths_, name == std::string("Second") ? BackupKind::automatic : BackupKind::manual);
    ASSERT_TRUE(created) << created.error().technical_text();
    made.push_back(std::move(*created));
  }
  // Beside them, files named as archives that are none of ours.
  testing::write_file(paths_.backup_directory / "Tolvane-not-a-zip.tolvane-backup", "just some text");
  // One space added to the settings entry, with the manifest left alone, makes a readable ZIP
  // whose size and digest no longer match what its manifest says.
  auto tampered = testing::read_archive_entries(made[0].path);
  testing::entry_named(tampered, "metadata/restoration-settings.json").content += " ";
  testing::write_archive(paths_.backup_directory / "Tolvane-tampered.tolvane-backup", tampered);
  // The link leads to a genuine archive, so following it would put the same backup in the list a
  // second time under another name.
  std::filesystem::create_symlink(made[1].path, paths_.backup_directory / "Tolvane-linked.tolvane-backup");

  // The third archive is the telling choice: its database was copied before its own history row
  // was written, so that row has to be made anew after the restore.
  auto outcome = restore_backup_archive(paths_, made[2].path);
  ASSERT_TRUE(outcome) << outcome.error().technical_text();
  EXPECT_EQ(client_names(), (std::vector<std::string>{"First", "Second", "Third"}));

  auto listed = list_backup_history(paths_, kMostHistoryRows);
  ASSERT_TRUE(listed) << listed.error().technical_text();
  // Keyed by file name, which both detects an archive listed twice and gives the names in sorted
  // order.
  std::map<std::string, BackupHistoryEntry> by_name;
  for (const auto& entry : *listed) {
    ASSERT_TRUE(entry.archive_path);
    EXPECT_EQ(entry.status, "completed");
    // emplace leaves the map as it is and returns false when the name is already there, which
    // would mean two rows for one file.
    EXPECT_TRUE(by_name.emplace(entry.archive_path->filename().string(), entry).second)
        << "listed twice: " << *entry.archive_path;
  }
  // The expected names are sorted because the map yields its keys in order; the backups folder and
  // the history may have any order.
  std::vector<std::string> names;
  for (const auto& [name, entry] : by_name) names.push_back(name);
  // Three backups and the safety backup made by the restore, four names in all. The text file, the
  // tampered archive and the link are absent.
  std::vector<std::string> expected = {made[0].path.filename(), made[1].path.filename(), made[2].path.filename(),
                                       outcome->safety_backup.path.filename()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  // The restored archive's row tells what its manifest and its file do.
  const BackupHistoryEntry& restored = by_name.at(made[2].path.filename());
  // These values cannot come from the archived history, so they show that the digest and size were
  // taken from the file and the rest from its manifest.
  EXPECT_EQ(restored.kind, BackupKind::manual);
  EXPECT_EQ(restored.sha256, made[2].archive_sha256);
  EXPECT_EQ(restored.archive_size_bytes, made[2].archive_size_bytes);
  // The manifest holds a single creation time for the row to use, so start and completion are
  // expected to be equal.
  EXPECT_EQ(restored.started_at_unix_ms, made[2].manifest.created_at_unix_ms);
  EXPECT_EQ(restored.completed_at_unix_ms, made[2].manifest.created_at_unix_ms);
  EXPECT_EQ(by_name.at(made[1].path.filename()).kind, BackupKind::automatic);
}

// The sentence for an archive that can be read and agrees with its own manifest, but whose
// attachments do not fit the rows in its database.
std::string integrity(const std::string& what) {
  return "The backup failed its integrity check: " + what + ". The current shop data was not changed.";
}
// What the person reads of a picked archive that cannot be read back as it was written.
std::string damaged(const std::string& part) {
  // The file name is fixed in the text because the loop further down writes each altered archive
  // under this one name.
  return "The file ‘archive.tolvane-backup’ is damaged: its part " + part +
         " cannot be read back as it was written. Nothing was restored; the current shop data was not changed.";
}
// Used where the ZIP structure itself cannot be read, so there is no part to name: a file cut
// short and one that was no ZIP look alike from here.
constexpr const char* kDamagedOrNotABackup =
    "The file ‘archive.tolvane-backup’ is damaged or cut short, or it is not a Tolvane backup: it cannot be read as "
    "a backup archive. Nothing was restored; the current shop data was not changed.";
// Expected for refusals that have no sentence of their own, such as a manifest that is not JSON;
// the exact cause is then found only in the technical text.
constexpr const char* kGeneric =
    "Tolvane could not complete the backup operation. No data was intentionally discarded. Open the logs folder for "
    "technical details.";

// The detail is the same text as the technical message, which is why many cases below give one
// string twice.
std::string not_safe(const std::string& detail) { return "That file is not a safe Tolvane backup: " + detail; }

// Sets an entry's content and keeps the manifest (and its checksum) in step.
void set_consistently(std::vector<ArchiveEntry>& entries, BackupManifest& manifest, const std::string& name,
                      const std::string& content) {
  // Works on a reference into entries, so the caller's list is changed in place.
  testing::entry_named(entries, name).content = content;
  // A name the manifest does not list changes no record here; the content is then replaced and the
  // old manifest written out again.
  for (auto& file : manifest.files)
    if (file.path == name) {
      file.size_bytes = content.size();
      file.sha256 = sha256_hex_of_bytes(content);
    }
  // Has to come last: it writes the manifest as it stands now, with its checksum. Any other change
  // to the manifest must therefore be made before this function is called, or it does not reach
  // the archive.
  testing::replace_manifest(entries, manifest);
}

// One row of the table in the test below. make receives its own copies of the entries, the
// manifest and the bytes, so it may alter them freely without touching the next case.
struct HostileCase {
  const char* what;
  // Writes the hostile archive at `path`, from the good archive's entries,
  // manifest and bytes.
  std::function<void(const std::filesystem::path& path, std::vector<ArchiveEntry> entries, BackupManifest manifest,
                     std::string bytes)>
      make;
  // The refusal passes if its kind is any of these; most cases name just one.
  std::vector<BackupErrorKind> kinds;  // a damaged stream may end before or after its CRC is checked
  std::string technical_text_contains;
  std::string sentence;
};

// A flipped bit in compressed data can make the stream invalid, make it decode to wrong bytes, or
// make it run past its declared size. Which of these is noticed first depends on the bit, so two
// kinds are accepted.
const std::vector<BackupErrorKind> kDamagedStream = {BackupErrorKind::Io, BackupErrorKind::EntryTooLarge};

// Flips one bit in the middle of the compressed data of entry `index`.
std::string with_flipped_byte(std::string bytes, std::size_t index) {
  // Parsed anew from the given bytes, because the offsets hold only for this archive. at() throws
  // for an index past the last entry, so a wrong index stops the test instead of damaging some
  // other place.
  const auto entry = testing::parse_raw_zip(bytes).entries.at(index);
  // Only the compressed data is touched, and the headers stay readable. With 9 compressed bytes,
  // for instance, the change falls on the byte at data_offset + 4.
  bytes[entry.data_offset + entry.compressed_size / 2] ^= 0x01;
  return bytes;
}

// Runs a table of altered archives through the restore. For each it checks the kind of error, the
// technical text and the sentence shown to the person, and that live data, backups and folders are
// as before. At the end the unaltered archive and one permitted deviation are restored, to show
// that the refusals are not too broad.
TEST_F(RestoreJobTest, HostileAndDamagedArchivesAreRefusedAndChangeNothing) {
  add_client("Maple");
  // Varied bytes: in a run of one byte a flipped bit can decode to the same run.
  std::string photo;
  // A small generator in unsigned 32-bit arithmetic, which wraps by definition, so each run yields
  // the same 50,000 bytes. It takes bits 16 to 23 of each state: the states 0 and 12345 both give
  // 0, the next, 3554416254, gives 0xDC.
  for (std::uint32_t i = 0; photo.size() < 50'000; i = i * 1103515245u + 12345u)
    photo.push_back(static_cast<char>(i >> 16));
  add_attachment("pet/a.jpg", photo);
  add_attachment("pet/b.txt", "bee");
  const std::filesystem::path good = back_up_to("good.tolvane-backup");
  auto good_entries = testing::read_archive_entries(good);
  // The parsed manifest is the starting point for the cases that change a field. Copies of it are
  // passed on, so this one stays as the backup wrote it.
  const auto good_manifest = *parse_backup_manifest(testing::entry_named(good_entries, "manifest.json").content);
  const std::string good_bytes = testing::read_file(good);

  using Entries = std::vector<ArchiveEntry>;
  // Builds a case that works on the entry list. The edit changes entries and manifest in place,
  // and the archive is then written as a new ZIP with fitting CRCs, so the refusal has to come
  // from a check beyond the ZIP layer.
  const auto rewrite = [](auto edit) {
    return [edit](const std::filesystem::path& path, Entries entries, BackupManifest manifest, std::string) {
      edit(entries, manifest);
      testing::write_archive(path, entries);
    };
  };
  // Builds a case that works on the finished bytes, for damage a ZIP writer would not produce:
  // flipped bits, a cut end, a false size in a header.
  const auto raw = [](auto edit) {
    return [edit](const std::filesystem::path& path, Entries, BackupManifest, std::string bytes) {
      testing::write_file(path, edit(std::move(bytes)));
    };
  };
  // The archive's own database with `sql` run on it: a crafted file whose
  // digests are all in order.
  const auto database_after = [&rewrite](std::string sql) {
    // The statements are captured by value, because the case runs long after database_after has
    // returned.
    return rewrite([sql](Entries& e, BackupManifest& m) {
      tolvane::testing::TempDir scratch;
      testing::write_file(scratch / "tolvane.sqlite3", testing::entry_named(e, "database/tolvane.sqlite3").content);
      // The connection is a temporary and closes at the end of this statement, before the file is
      // read back. Leaving the journal mode at DELETE makes sure the whole database is in that one
      // file and not partly in a write-ahead log beside it.
      database::open_connection(scratch / "tolvane.sqlite3")->exec(sql + "; PRAGMA journal_mode = DELETE;");
      set_consistently(e, m, "database/tolvane.sqlite3", testing::read_file(scratch / "tolvane.sqlite3"));
    });
  };
  // The generation number comes from the constant, so these texts stay right when a migration is
  // added.
  const auto schema_differs = [](const std::string& difference) {
    return fmt::format("database schema differs from schema {}: {}", database::kNewestSchemaVersion, difference);
  };
  const std::string changed_transactions =
      fmt::format("table transactions is not as generation {} creates it", database::kNewestSchemaVersion);
  // Matches the case that raises the manifest's schema version to one above the newest.
  const std::string newer_schema_text =
      fmt::format("backup schema version {} is newer than this Tolvane build supports ({})",
                  database::kNewestSchemaVersion + 1, database::kNewestSchemaVersion);
  // The numbers in the flipped-byte rows follow the order of entries in the archive: 0 database, 1
  // settings, 2 and 3 the attachments a.jpg and b.txt, 4 manifest, 5 checksum. The rewriting cases
  // rely on the same order when they use e[2], e[3] or files[3], so a change in the order of
  // writing has to be followed here.
  const std::vector<HostileCase> cases = {
      {"a flipped byte in the database", raw([](std::string b) { return with_flipped_byte(b, 0); }), kDamagedStream,
       "database/tolvane.sqlite3", damaged("database/tolvane.sqlite3")},
      {"a flipped byte in the settings", raw([](std::string b) { return with_flipped_byte(b, 1); }), kDamagedStream,
       "metadata/restoration-settings.json", damaged("metadata/restoration-settings.json")},
      {"a flipped byte in an attachment", raw([](std::string b) { return with_flipped_byte(b, 2); }), kDamagedStream,
       "attachments/pet/a.jpg", damaged("attachments/pet/a.jpg")},
      {"a flipped byte in the other attachment", raw([](std::string b) { return with_flipped_byte(b, 3); }),
       kDamagedStream, "attachments/pet/b.txt", damaged("attachments/pet/b.txt")},
      {"a flipped byte in the manifest", raw([](std::string b) { return with_flipped_byte(b, 4); }), kDamagedStream,
       "manifest.json", damaged("manifest.json")},
      {"a flipped byte in the checksum", raw([](std::string b) { return with_flipped_byte(b, 5); }), kDamagedStream,
       "manifest.sha256", damaged("manifest.sha256")},
      {"an attachment replaced with a valid CRC",
       rewrite([](Entries& e, BackupManifest&) { testing::entry_named(e, "attachments/pet/b.txt").content = "wasp"; }),
       {BackupErrorKind::InvalidArchive},
       "declared size differs for attachments/pet/b.txt",
       not_safe("declared size differs for attachments/pet/b.txt")},
      {"an attachment of the same size replaced",
       rewrite([](Entries& e, BackupManifest&) { testing::entry_named(e, "attachments/pet/b.txt").content = "bea"; }),
       {BackupErrorKind::ChecksumMismatch},
       "attachments/pet/b.txt",
       damaged("attachments/pet/b.txt")},
      {"cut in half",
       raw([](std::string b) { return b.substr(0, b.size() / 2); }),
       {BackupErrorKind::Zip},
       "",
       kDamagedOrNotABackup},
      {"the last byte cut",
       raw([](std::string b) { return b.substr(0, b.size() - 1); }),
       {BackupErrorKind::Zip},
       "",
       kDamagedOrNotABackup},
      {"not a ZIP file",
       raw([](std::string) { return std::string("just some text"); }),
       {BackupErrorKind::Zip},
       "",
       kDamagedOrNotABackup},
      {"no entries at all",
       rewrite([](Entries& e, BackupManifest&) { e.clear(); }),
       {BackupErrorKind::InvalidArchive},
       "archive contains 0 entries; allowed range is 1..=100005",
       not_safe("archive contains 0 entries; allowed range is 1..=100005")},
      {"no manifest",
       rewrite(
           [](Entries& e, BackupManifest&) { std::erase_if(e, [](auto& x) { return x.name == "manifest.json"; }); }),
       {BackupErrorKind::InvalidArchive},
       "archive is missing its manifest or manifest checksum",
       not_safe("archive is missing its manifest or manifest checksum")},
      {"no checksum",
       rewrite(
           [](Entries& e, BackupManifest&) { std::erase_if(e, [](auto& x) { return x.name == "manifest.sha256"; }); }),
       {BackupErrorKind::InvalidArchive},
       "archive is missing its manifest or manifest checksum",
       not_safe("archive is missing its manifest or manifest checksum")},
      {"a manifest altered without its checksum",
       rewrite([](Entries& e, BackupManifest& m) {
         // b.txt holds "bee", 3 bytes, and the manifest now claims 4. Only the JSON entry is
         // replaced, so manifest.sha256 still belongs to the old text and the checksum fails
         // before the false size matters.
         m.files[3].size_bytes = 4;
         testing::entry_named(e, "manifest.json").content = *serialize_backup_manifest_json(m);
       }),
       {BackupErrorKind::ChecksumMismatch},
       "manifest.json",
       damaged("manifest.json")},
      {"a checksum in upper case",
       rewrite([](Entries& e, BackupManifest&) {
         auto& line = testing::entry_named(e, "manifest.sha256").content;
         // The cast to unsigned char is required: toupper is undefined for negative values, which
         // a plain char can have. The digest means the same in capitals, so the refusal is about
         // the form of the line.
         for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
       }),
       {BackupErrorKind::InvalidArchive},
       "manifest checksum entry has an invalid format",
       not_safe("manifest checksum entry has an invalid format")},
      {"a checksum with a third token",
       rewrite([](Entries& e, BackupManifest&) { testing::entry_named(e, "manifest.sha256").content += "extra\n"; }),
       {BackupErrorKind::InvalidArchive},
       "manifest checksum entry has an invalid format",
       not_safe("manifest checksum entry has an invalid format")},
      {"an entry the manifest does not list",
       rewrite([](Entries& e, BackupManifest&) {
         // Placed after the database and settings, before a.jpg. The manifest is not told of it,
         // and its name is acceptable in itself, so only the comparison of the two lists can
         // refuse it.
         e.insert(e.begin() + 2, ArchiveEntry{"attachments/pet/stowaway.exe", "MZ", std::nullopt});
       }),
       {BackupErrorKind::InvalidArchive},
       "manifest file list does not match ZIP contents",
       not_safe("manifest file list does not match ZIP contents")},
      {"an entry given twice",
       rewrite([](Entries& e, BackupManifest&) { e.insert(e.begin() + 3, e[2]); }),
       {BackupErrorKind::InvalidArchive},
       "duplicate or case-colliding ZIP entry: attachments/pet/a.jpg",
       not_safe("duplicate or case-colliding ZIP entry: attachments/pet/a.jpg")},
      {"names that differ in letter case",
       rewrite([](Entries& e, BackupManifest&) {
         // Such a pair would be one file on a file system that ignores letter case, and one would
         // overwrite the other. The entry is refused for its name, before the manifest's missing
         // line for it comes up.
         e.insert(e.begin() + 3, ArchiveEntry{"attachments/pet/A.JPG", "shadow", std::nullopt});
       }),
       {BackupErrorKind::InvalidArchive},
       "duplicate or case-colliding ZIP entry: attachments/pet/A.JPG",
       not_safe("duplicate or case-colliding ZIP entry: attachments/pet/A.JPG")},
      {"a name climbing out with ..",
       rewrite([](Entries& e, BackupManifest&) { e[3].name = "attachments/../../evil.txt"; }),
       {BackupErrorKind::UnsafePath},
       "attachments/../../evil.txt",
       not_safe("attachments/../../evil.txt")},
      {"an absolute name",
       rewrite([](Entries& e, BackupManifest&) { e[3].name = "/tmp/evil.txt"; }),
       {BackupErrorKind::UnsafePath},
       "/tmp/evil.txt",
       not_safe("/tmp/evil.txt")},
      {"a drive name",
       rewrite([](Entries& e, BackupManifest&) { e[3].name = "C:/evil.txt"; }),
       {BackupErrorKind::UnsafePath},
       "C:/evil.txt",
       not_safe("C:/evil.txt")},
      {"backslashes",
       rewrite([](Entries& e, BackupManifest&) { e[3].name = "attachments\\pet\\b.txt"; }),
       {BackupErrorKind::UnsafePath},
       "attachments\\pet\\b.txt",
       not_safe("attachments\\pet\\b.txt")},
      {"a device name",
       rewrite([](Entries& e, BackupManifest&) { e[3].name = "attachments/pet/CON.txt"; }),
       {BackupErrorKind::UnsafePath},
       "CON.txt",
       not_safe("CON.txt")},
      {"a symbolic link",
       rewrite([](Entries& e, BackupManifest&) { e[3].unix_mode = 0120777; }),
       {BackupErrorKind::InvalidArchive},
       "unsupported ZIP entry type: attachments/pet/b.txt",
       not_safe("unsupported ZIP entry type: attachments/pet/b.txt")},
      {"a directory entry",
       rewrite([](Entries& e, BackupManifest&) {
         // The mode 040755 marks a directory. The expected kind is UnsafePath, so the trailing
         // slash is refused as a path and the entry type is not what decides.
         e.insert(e.begin() + 2, ArchiveEntry{"attachments/pet/", "", 040755});
       }),
       {BackupErrorKind::UnsafePath},
       "attachments/pet/",
       not_safe("attachments/pet/")},
      {"an encrypted entry",
       rewrite([](Entries& e, BackupManifest&) { e[3].encrypted_flag = true; }),
       {BackupErrorKind::InvalidArchive},
       "unsupported ZIP entry type: attachments/pet/b.txt",
       not_safe("unsupported ZIP entry type: attachments/pet/b.txt")},
      {"a declared size beyond 8 GiB in the manifest",
       rewrite([](Entries& e, BackupManifest& m) {
         // 8 GiB is 8,589,934,592 bytes, so this is the smallest size beyond it.
         m.files[3].size_bytes = 8'589'934'593;
         // The checksum is renewed with the manifest here and in the cases below, so that the
         // altered field is reached and refused instead of a checksum mismatch.
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::InvalidArchive},
       "invalid size or checksum for attachments/pet/b.txt",
       not_safe("invalid size or checksum for attachments/pet/b.txt")},
      {"a declared size beyond 8 GiB in the ZIP",
       raw([](std::string b) {
         const auto entry = testing::parse_raw_zip(b).entries.at(3);
         // A central header has 46 fixed bytes, then the name, then the extra field, whose ZIP64
         // record opens with 4 bytes of tag and length before the uncompressed size. For
         // attachments/pet/b.txt, 21 bytes long, the size starts 46 + 21 + 4 = 71 bytes into the
         // header.
         const std::size_t size_field = entry.central_offset + 46 + entry.central.name.size() + 4;
         const std::uint64_t huge = 8'589'934'593;
         // ZIP numbers are little-endian, so the lowest byte goes first: 8,589,934,593 is
         // 0x200000001 and becomes 01 00 00 00 02 00 00 00.
         for (int i = 0; i < 8; ++i) b[size_field + static_cast<std::size_t>(i)] = static_cast<char>(huge >> (8 * i));
         return b;
       }),
       {BackupErrorKind::EntryTooLarge},
       "attachments/pet/b.txt",
       kGeneric},
      {"a newer schema",
       rewrite([](Entries& e, BackupManifest& m) {
         // One above the newest is the nearest version that has to be refused; the older
         // generation in the test further up is accepted and migrated.
         m.schema_version = database::kNewestSchemaVersion + 1;
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::UnsupportedSchemaVersion},
       newer_schema_text,
       "This Tolvane backup is not compatible with this version. " + newer_schema_text},
      {"a newer format",
       rewrite([](Entries& e, BackupManifest& m) {
         m.format_version = 2;
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::UnsupportedFormatVersion},
       "backup format version 2 is not supported (maximum 1)",
       "This Tolvane backup is not compatible with this version. backup format version 2 is not supported (maximum "
       "1)"},
      {"a short archive id",
       rewrite([](Entries& e, BackupManifest& m) {
         // One character short is enough, which shows that the id's length is checked and not just
         // its presence.
         m.archive_id.pop_back();
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::InvalidArchive},
       "manifest identifies an incompatible Tolvane data layout",
       not_safe("manifest identifies an incompatible Tolvane data layout")},
      {"an attachment given the database role",
       rewrite([](Entries& e, BackupManifest& m) {
         // The role alone is changed; path, size and digest still fit the entry, so nothing but
         // the comparison of role and path can object.
         m.files[3].role = BackupFileRole::database;
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::InvalidArchive},
       "manifest role does not match path attachments/pet/b.txt",
       not_safe("manifest role does not match path attachments/pet/b.txt")},
      {"a manifest that is not JSON",
       rewrite([](Entries& e, BackupManifest&) { testing::replace_manifest_bytes(e, "{\"format\": "); }),
       {BackupErrorKind::ManifestJson},
       "EOF while parsing a value at line 1 column 12",
       kGeneric},
      {"settings that disagree with the database",
       rewrite([](Entries& e, BackupManifest& m) {
         // The snapshot stays valid JSON with its digest in order. It is wrong only against the
         // settings in the archived database, which shows that the two are compared with each
         // other.
         Json settings = Json::parse(testing::entry_named(e, "metadata/restoration-settings.json").content);
         settings["shop"]["shop_name"] = "Someone Else's Shop";
         set_consistently(e, m, "metadata/restoration-settings.json", settings.dump(2));
       }),
       {BackupErrorKind::InvalidArchive},
       "settings snapshot does not match the archived database",
       not_safe("settings snapshot does not match the archived database")},
      {"an attachment that disagrees with its row",
       rewrite([](Entries& e, BackupManifest& m) { set_consistently(e, m, "attachments/pet/b.txt", "bumblebee"); }),
       {BackupErrorKind::AttachmentMetadataMismatch},
       "pet/b.txt",
       integrity("the attachment pet/b.txt does not match what Tolvane recorded for it")},
      {"an attachment listed as changed whose archived bytes were altered",
       rewrite([](Entries& e, BackupManifest& m) {
         // Being listed as changed excuses a file from matching its database row, but not from
         // matching the manifest's digest.
         m.changed_attachments = {"pet/b.txt"};
         testing::replace_manifest(e, m);
         // Done after the manifest was written and without renewing the digest. The new text has 3
         // bytes like "bee", so the size agrees and only the digest tells them apart.
         testing::entry_named(e, "attachments/pet/b.txt").content = "bea";
       }),
       {BackupErrorKind::ChecksumMismatch},
       "attachments/pet/b.txt",
       damaged("attachments/pet/b.txt")},
      {"a changed attachment the archive does not hold",
       rewrite([](Entries& e, BackupManifest& m) {
         // No entry and no manifest line has this path, so the claim that it changed has nothing
         // to refer to.
         m.changed_attachments = {"pet/c.txt"};
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::InvalidArchive},
       "manifest names a changed attachment it does not hold: attachments/pet/c.txt",
       not_safe("manifest names a changed attachment it does not hold: attachments/pet/c.txt")},
      {"a changed attachment named twice",
       rewrite([](Entries& e, BackupManifest& m) {
         // The path is a genuine entry, so the repetition is the only thing wrong.
         m.changed_attachments = {"pet/b.txt", "pet/b.txt"};
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::InvalidArchive},
       "manifest names a changed attachment twice: attachments/pet/b.txt",
       not_safe("manifest names a changed attachment twice: attachments/pet/b.txt")},
      {"an attachment row without its file",
       rewrite([](Entries& e, BackupManifest& m) {
         // Removed from the ZIP and from the manifest alike, so the two lists agree. What is left
         // is the database row, and the manifest does not declare its file as missing.
         std::erase_if(e, [](auto& x) { return x.name == "attachments/pet/b.txt"; });
         std::erase_if(m.files, [](auto& f) { return f.path == "attachments/pet/b.txt"; });
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::MissingAttachment},
       "pet/b.txt",
       integrity("the attachment pet/b.txt is not in it")},
      {"an attachment listed as missing that the archive holds",
       rewrite([](Entries& e, BackupManifest& m) {
         // The archive holds pet/b.txt, so a missing file that differs from it only by letter case
         // contradicts the archive and counts as the same path.
         m.missing_attachments = {"pet/B.txt"};
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::InvalidArchive},
       "manifest contains a duplicate or case-colliding path: attachments/pet/B.txt",
       not_safe("manifest contains a duplicate or case-colliding path: attachments/pet/B.txt")},
      {"a missing attachment whose path leaves the folder",
       rewrite([](Entries& e, BackupManifest& m) {
         std::erase_if(e, [](auto& x) { return x.name == "attachments/pet/b.txt"; });
         std::erase_if(m.files, [](auto& f) { return f.path == "attachments/pet/b.txt"; });
         // Paths of missing attachments go through the path rules with the attachments/ prefix put
         // before them, as the expected text shows, although no file would be written for them.
         // The real b.txt was removed first so that it does not get in the way.
         m.missing_attachments = {"../pet/b.txt"};
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::UnsafePath},
       "attachments/../pet/b.txt",
       not_safe("attachments/../pet/b.txt")},
      {"a row listed as missing under another letter case",
       rewrite([](Entries& e, BackupManifest& m) {
         std::erase_if(e, [](auto& x) { return x.name == "attachments/pet/b.txt"; });
         std::erase_if(m.files, [](auto& f) { return f.path == "attachments/pet/b.txt"; });
         // Unlike the collision check, the match between a missing attachment and its row is
         // exact: pet/B.txt does not account for the row of pet/b.txt.
         m.missing_attachments = {"pet/B.txt"};
         testing::replace_manifest(e, m);
       }),
       {BackupErrorKind::MissingAttachment},
       "pet/b.txt",
       integrity("the attachment pet/b.txt is not in it")},
      {"another program's database",
       rewrite([](Entries& e, BackupManifest& m) {
         tolvane::testing::TempDir scratch;
         {
           // The inner block closes this connection before the file is read below. A new SQLite
           // database has application id 0 until something sets it, which is the value in the
           // expected text.
           auto foreign = database::open_connection(scratch / "other.db");
           foreign->exec("CREATE TABLE notes (body TEXT); PRAGMA journal_mode = DELETE;");
         }
         set_consistently(e, m, "database/tolvane.sqlite3", testing::read_file(scratch / "other.db"));
       }),
       {BackupErrorKind::InvalidArchive},
       "database application id is 0, expected 1414483030",
       not_safe("database application id is 0, expected 1414483030")},
      {"a trigger of its own",
       database_after("CREATE TRIGGER zero_totals AFTER INSERT ON transactions BEGIN "
                      "UPDATE transactions SET total_minor = 0 WHERE id = NEW.id; END"),
       {BackupErrorKind::InvalidArchive},
       schema_differs("unexpected trigger zero_totals"),
       not_safe(schema_differs("unexpected trigger zero_totals"))},
      {"a view of its own",
       database_after("CREATE VIEW every_phone AS SELECT * FROM client_phones"),
       {BackupErrorKind::InvalidArchive},
       schema_differs("unexpected view every_phone"),
       not_safe(schema_differs("unexpected view every_phone"))},
      {"a column of another type",
       database_after("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, "
                      "'total_minor INTEGER NOT NULL', 'total_minor TEXT NOT NULL') WHERE name = 'transactions'"),
       {BackupErrorKind::InvalidArchive},
       schema_differs(changed_transactions),
       not_safe(schema_differs(changed_transactions))},
      {"an index dropped",
       database_after("DROP INDEX idx_transactions_client_figures"),
       {BackupErrorKind::InvalidArchive},
       schema_differs("missing index idx_transactions_client_figures"),
       not_safe(schema_differs("missing index idx_transactions_client_figures"))},
  };
  // Keeps the loop from passing on a table that has been emptied or cut down.
  ASSERT_GE(cases.size(), 20u);

  // These lists are taken once, before the loop, and hold for every case because a refused restore
  // must leave them unchanged.
  const auto live_before = live_data();
  const auto data_names = names_in(paths_.data_directory);
  const auto backup_names = names_in(paths_.backup_directory);
  // Made before the listing on the next line, so the folder counts as already there. The archives
  // go inside it, and anything new directly in directory_ would then come from the restore, for
  // instance a file whose name climbs out with "..".
  std::filesystem::create_directories(directory_ / "hostile");
  const auto outside_names = names_in(directory_.path());
  for (const HostileCase& hostile : cases) {
    const std::filesystem::path path = directory_ / "hostile" / "archive.tolvane-backup";
    hostile.make(path, good_entries, good_manifest, good_bytes);

    auto restored = restore_backup_archive(paths_, path);
    // Stops the whole test, not just the case: once an archive was wrongly accepted, the live data
    // is replaced and the later comparisons would have no meaning. The checks after it are
    // EXPECTs, so one case can report several differences.
    ASSERT_FALSE(restored) << hostile.what;
    EXPECT_NE(std::find(hostile.kinds.begin(), hostile.kinds.end(), restored.error().kind), hostile.kinds.end())
        << hostile.what << ": " << restored.error().technical_text();
    EXPECT_NE(restored.error().technical_text().find(hostile.technical_text_contains), std::string::npos)
        << hostile.what << ": " << restored.error().technical_text();
    // The sentence is made from the error after the fact, so this also covers the translation used
    // by the commands.
    EXPECT_EQ(commands::backup_error_user_message(restored.error(), paths_.database_file), hostile.sentence)
        << hostile.what;

    EXPECT_EQ(live_data(), live_before) << hostile.what;
    EXPECT_EQ(names_in(paths_.data_directory), data_names) << hostile.what;
    EXPECT_EQ(names_in(paths_.backup_directory), backup_names) << hostile.what;
    EXPECT_EQ(names_in(directory_.path()), outside_names) << hostile.what;
    // The picked file must still be there after a refusal, with nothing unpacked beside it.
    EXPECT_EQ(names_in(directory_ / "hostile"), std::vector<std::string>{"archive.tolvane-backup"}) << hostile.what;
    // The next case writes to the same path and should start without the file.
    std::filesystem::remove(path);
  }
  // The good archive itself restores, and so does one whose file differs
  // from its row when it says the backup found it so.
  EXPECT_TRUE(restore_backup_archive(paths_, good)) << "the unaltered archive";
  const std::filesystem::path changed = directory_ / "hostile" / "changed.tolvane-backup";
  // The list is set first because set_consistently writes out the manifest at its end and takes
  // the list along. Without the list, the same "bumblebee" content is refused in the table above
  // as not matching its row.
  rewrite([](Entries& e, BackupManifest& m) {
    m.changed_attachments = {"pet/b.txt"};
    set_consistently(e, m, "attachments/pet/b.txt", "bumblebee");
  })(changed, good_entries, good_manifest, good_bytes);
  auto restored = restore_backup_archive(paths_, changed);
  ASSERT_TRUE(restored) << restored.error().technical_text();
  EXPECT_EQ(testing::read_file(paths_.attachments_directory / "pet/b.txt"), "bumblebee");
  // A deviation that is accepted still has to be told to the person, with the file's name.
  EXPECT_EQ(restored->attachments_note,
            "The file ‘b.txt’ had changed since Tolvane stored it when the backup was made; it is restored as the "
            "backup holds it.");
}

// A shop's database as the backup sees it, and the same database in an
// archive as restore sees it: each is accepted by both or refused by both,
// for the same reason.
TEST(BackupAndRestoreChecks, AcceptTheSameDatabases) {
  // The expected verdict is shared: accepted applies to the backup of the live shop and to the
  // restore of the archive.
  struct Case {
    const char* what;
    std::string sql;
    bool accepted;
  };
  // The two sqlite_stat4 cases differ by one column, so a statistics table passes for its form and
  // not for its name alone. SQLite reserves names that begin with sqlite_, and writable_schema is
  // what lets these statements create one.
  const Case cases[] = {
      {"as migrated", "SELECT 1", true},
      {"with statistics", "ANALYZE", true},
      {"with the statistics of an SQLite built with more of them",
       "PRAGMA writable_schema = ON; CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)", true},
      {"with statistics in a form of its own",
       "PRAGMA writable_schema = ON; CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample,extra)", false},
      {"with a counted table of its own",
       "CREATE TABLE counted (id INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO counted DEFAULT VALUES", false},
      {"with a table of its own", "CREATE TABLE stowaway (x)", false},
      {"with a trigger of its own",
       "CREATE TRIGGER zero_totals AFTER INSERT ON transactions BEGIN "
       "UPDATE transactions SET total_minor = 0 WHERE id = NEW.id; END",
       false},
      {"with an index dropped", "DROP INDEX idx_transactions_client_figures", false},
  };
  for (const Case& c : cases) {
    // Each case gets a shop of its own, because the change would otherwise add up from case to
    // case.
    testing::ShopDirectory shop;
    shop.add_client("Maple");
    // Made while the schema is still as migrated, since a backup of the changed shop may be
    // refused and would then leave no archive to alter.
    auto before_change = run_backup_under_lock(shop.paths_, BackupKind::manual);
    ASSERT_TRUE(before_change) << before_change.error().technical_text();

    // The same change made to the live shop and to the archived database.
    shop.connect().exec(c.sql);
    auto entries = testing::read_archive_entries(before_change->path);
    auto manifest = *parse_backup_manifest(testing::entry_named(entries, "manifest.json").content);
    tolvane::testing::TempDir scratch;
    testing::write_file(scratch / "tolvane.sqlite3", testing::entry_named(entries, "database/tolvane.sqlite3").content);
    database::open_connection(scratch / "tolvane.sqlite3")->exec(c.sql + "; PRAGMA journal_mode = DELETE;");
    // With size and digest renewed, the restore gets as far as judging the schema.
    set_consistently(entries, manifest, "database/tolvane.sqlite3", testing::read_file(scratch / "tolvane.sqlite3"));
    const std::filesystem::path changed_archive = scratch / "changed.tolvane-backup";
    testing::write_archive(changed_archive, entries);

    // The backup has to run before the restore: an accepted restore swaps the live database, and
    // the backup would then no longer see the shop that was changed directly.
    auto backed_up = run_backup_under_lock(shop.paths_, BackupKind::manual);
    auto restored = restore_backup_archive(shop.paths_, changed_archive);
    // The cast is needed because the result converts to bool only explicitly, and EXPECT_EQ
    // compares its two arguments as they are.
    EXPECT_EQ(static_cast<bool>(backed_up), c.accepted)
        << c.what << ": " << (backed_up ? "" : backed_up.error().technical_text());
    EXPECT_EQ(static_cast<bool>(restored), c.accepted)
        << c.what << ": " << (restored ? "" : restored.error().technical_text());
    // The error may be read only when there is no value, hence the condition. If just one side
    // refused, the expectations above have already failed.
    if (!backed_up && !restored) {
      EXPECT_EQ(backed_up.error().technical_text(), restored.error().technical_text()) << c.what;
    }
    // What the backup accepted restores, with its rows.
    if (backed_up) {
      // A backup that is made but cannot be restored would be worthless, so the one taken from the
      // changed shop is restored as well.
      auto own = restore_backup_archive(shop.paths_, backed_up->path);
      ASSERT_TRUE(own) << c.what << ": " << own.error().technical_text();
      EXPECT_EQ(shop.client_names(), std::vector<std::string>{"Maple"}) << c.what;
    }
  }
}

// Rows another program wrote past their own constraints (SQLite lets it, with
// "PRAGMA ignore_check_constraints" or a schema edited by hand): the backup's
// check of the live shop, a restore of an archive holding them, the check
// on request and start-up each refuse them, naming what SQLite's integrity
// check on a read-write connection names.
TEST(BackupRestoreVerifyAndStartUp, RefuseRowsThatBreakTheirConstraints) {
  // Writes the damage into the database at `path`, one statement list per
  // connection, each opened after the last closed.
  using Damage = std::vector<std::string>;
  // The fault is the part of the message that all four checks share; the text around it differs
  // and is added where each is compared.
  struct Case {
    const char* what;
    Damage damage;
    std::string fault;
  };
  // The setting belongs to the connection that runs it, so it stands in front of the inserts
  // within the same statement list.
  const std::string ignoring_checks = "PRAGMA ignore_check_constraints = ON; ";
  // The visit starts at 14:00 UTC and ends 3,600 seconds earlier. The setting needs three
  // connections: the first takes NOT NULL out of the stored schema, the second inserts the null,
  // the third puts NOT NULL back. A connection works with the schema it has already read, so an
  // edit of sqlite_schema takes effect only for one opened later.
  const Case cases[] = {
      {"a visit that ends before it starts",
       {ignoring_checks +
        "INSERT INTO clients (id, first_name) VALUES (40, 'Ada'); "
        "INSERT INTO pets (id, client_id, name) VALUES (41, 40, 'Rex'); "
        "INSERT INTO appointments (client_id, pet_id, scheduled_date_local, starts_at, ends_at, timezone) "
        "VALUES (40, 41, '2026-03-02', 1772460000, 1772456400, 'UTC')"},
       "CHECK constraint failed in appointments"},
      {"a service named by spaces",
       {ignoring_checks + "INSERT INTO services (name, default_duration_minutes) VALUES ('   ', 30)"},
       "CHECK constraint failed in services"},
      {"a setting without its group",
       {"PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, 'setting_group TEXT NOT NULL', "
        "'setting_group TEXT') WHERE name = 'settings'",
        "INSERT INTO settings (key, setting_group, value_json) VALUES ('odd', NULL, '1')",
        "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, 'setting_group TEXT CHECK', "
        "'setting_group TEXT NOT NULL CHECK') WHERE name = 'settings'"},
       "NULL value in settings.setting_group"},
  };
  const auto write_damage = [](const std::filesystem::path& path, const Damage& damage) {
    // The temporary connection closes at the end of each round, which gives the next statement
    // list a connection that reads the schema anew.
    for (const std::string& sql : damage) database::open_connection(path)->exec(sql);
  };
  for (const Case& c : cases) {
    // Adds the case's name to each failure reported within this round, so the messages below need
    // only say which of the checks failed.
    SCOPED_TRACE(c.what);
    testing::ShopDirectory shop;
    shop.add_client("Maple");
    // Taken before the damage, because the damaged shop is expected to refuse a backup and the
    // archive has to come from somewhere.
    auto sound = run_backup_under_lock(shop.paths_, BackupKind::manual);
    ASSERT_TRUE(sound) << sound.error().technical_text();

    // The same rows written into the live shop and into the archived database.
    write_damage(shop.paths_.database_file, c.damage);
    auto entries = testing::read_archive_entries(sound->path);
    auto manifest = *parse_backup_manifest(testing::entry_named(entries, "manifest.json").content);
    tolvane::testing::TempDir scratch;
    const auto archived = scratch / "tolvane.sqlite3";
    testing::write_file(archived, testing::entry_named(entries, "database/tolvane.sqlite3").content);
    write_damage(archived, c.damage);
    // Run on its own connection after the damage, so the archived copy is one complete file before
    // its bytes are read.
    database::open_connection(archived)->exec("PRAGMA journal_mode = DELETE");
    // Digest and size are made to fit the damaged database; otherwise the restore would stop at
    // the checksum and not reach the integrity check.
    set_consistently(entries, manifest, "database/tolvane.sqlite3", testing::read_file(archived));
    const std::filesystem::path damaged_archive = scratch / "damaged.tolvane-backup";
    testing::write_archive(damaged_archive, entries);
    // One text for both, as backup and restore are expected to refuse in the same words.
    const std::string refusal = "invalid Tolvane backup: SQLite integrity check failed: " + c.fault;

    auto backed_up = run_backup_under_lock(shop.paths_, BackupKind::manual);
    // An EXPECT and not an ASSERT, so the restore, the check on request and start-up are still
    // tried when the backup fails to refuse.
    EXPECT_FALSE(backed_up) << "the backup";
    if (!backed_up) {
      EXPECT_EQ(backed_up.error().technical_text(), refusal);
    }

    // Read after the damage went in, so the comparison asks only whether the refused restore
    // changed anything.
    const auto live_before = shop.live_data();
    auto restored = restore_backup_archive(shop.paths_, damaged_archive);
    EXPECT_FALSE(restored) << "the restore";
    if (!restored) {
      EXPECT_EQ(restored.error().technical_text(), refusal);
    }
    EXPECT_EQ(shop.live_data(), live_before);

    // The same fault under another beginning: this check speaks of the database and not of a
    // backup.
    auto verified = database::verify_database_integrity(shop.paths_.database_file);
    EXPECT_FALSE(verified) << "the check on request";
    if (!verified) {
      EXPECT_EQ(verified.error().technical_text(), "database integrity check failed: " + c.fault);
    }

    // Start-up finds the log folded into the file, as after a clean end.
    shop.connect().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // A single worker is enough; the pool is there because start-up asks for one.
    runtime::TaskPool pool(1);
    runtime::ManagedState state;
    // Start-up gets the damaged shop's own data folder and a log folder beside it, so it opens the
    // same file that the checks above refused.
    auto started =
        runtime::setup_runtime_on_app_start(state, {shop.paths_.data_directory, shop.directory_ / "logs"}, pool);
    EXPECT_FALSE(started) << "start-up";
    if (!started) {
      // Only the fault is looked for, since start-up may put its own words around it.
      EXPECT_NE(started.error().find(c.fault), std::string::npos) << started.error();
    }
  }
}

}  // namespace
}  // namespace tolvane::backup
