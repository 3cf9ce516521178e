/*
 * Runs the backup commands against a started application and checks the reply the caller would
 * see, down to the order of its keys and the exact wording of its refusals. A test usually seeds
 * rows or files, sends a command through the fixture, then reads the reply, the backup_history
 * table or the attachments folder. Tests that restore first make an archive with create_backup,
 * because the restore needs a real file to work on. The operation lock, the history rows and the
 * attachments folder are shared with the running application, so the order of steps within a test
 * matters.
 */
#include "commands/backup_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include "backup/archive_builder.h"
#include "backup/operation_lock.h"
#include "commands/started_application.h"
#include "database/connection.h"
#include "support/json_keys.h"

namespace tolvane::commands {
namespace {

// Adds a second connection to the application's own database file, so a test can seed and inspect
// rows beside the running program. Statements run through it outside a transaction commit at once,
// which is why the next command already sees them.
class BackupCommandsTest : public testing::StartedApplication {
 protected:
  // Throws when the file cannot be opened, so the test fails with the database's own text instead
  // of going on with an empty result. Each call opens a new connection, which the caller owns.
  database::Connection connect() const {
    auto connection = database::open_connection(database_file());
    if (!connection) throw std::runtime_error(connection.error().technical_text());
    return std::move(*connection);
  }
};

using tolvane::testing::keys_of;

// The first call passes no arguments and must come out as kind "manual"; the second names a kind
// and must get that one back. The expected key lists are not alphabetical, so comparing them as
// vectors pins the order of the keys as well as their names.
TEST_F(BackupCommandsTest, CreateBackupAnswersBackupCreatedAndDefaultsToManual) {
  const auto reply = invoke("create_backup");
  ASSERT_TRUE(reply.ok) << reply.value;
  EXPECT_EQ(keys_of(reply.value), (std::vector<std::string>{"path", "archive_sha256", "archive_size_bytes",
                                                            "history_id", "manifest", "attachments_note"}));
  EXPECT_EQ(reply.value["attachments_note"], "");
  EXPECT_TRUE(reply.value["history_id"].is_number_integer());
  EXPECT_EQ(reply.value["manifest"]["kind"], "manual");
  EXPECT_EQ(keys_of(reply.value["manifest"]["files"][0]),
            (std::vector<std::string>{"path", "role", "size_bytes", "sha256"}));
  // The path in the reply must lead to a file already on disk, since restore_backup is later given
  // this same string.
  EXPECT_TRUE(std::filesystem::exists(reply.value["path"].get<std::string>()));

  const auto pre_import = invoke("create_backup", {{"kind", "pre_import"}});
  ASSERT_TRUE(pre_import.ok);
  EXPECT_EQ(pre_import.value["manifest"]["kind"], "pre_import");
}

TEST_F(BackupCommandsTest, ArgumentsOfTheWrongKindAreRefusedBeforeAnythingRuns) {
  struct Case {
    const char* command;
    Json args;
    const char* sentence;
  };
  // The two limits sit just outside the range of a u32: -1 is below zero and 4294967296 is 2^32,
  // one more than the largest value, 4294967295. Cutting the latter to 32 bits would silently turn
  // it into 0, so it has to be refused. The sentences name the argument as the caller spells it,
  // archivePath in camel case.
  const Case cases[] = {
      {"create_backup",
       {{"kind", "weekly"}},
       "invalid args `kind` for command `create_backup`: unknown variant `weekly`, expected one of `manual`, "
       "`automatic`, `pre_import`, `pre_migration`, `pre_restore`"},
      {"create_backup",
       {{"kind", 1}},
       "invalid args `kind` for command `create_backup`: invalid type: expected a string"},
      {"list_backups", {{"limit", -1}}, "invalid args `limit` for command `list_backups`: invalid value: expected u32"},
      {"list_backups",
       {{"limit", 4294967296LL}},
       "invalid args `limit` for command `list_backups`: invalid value: expected u32"},
      {"restore_backup", Json::object(),
       "invalid args `archivePath` for command `restore_backup`: missing required key `archivePath`"},
      {"restore_backup",
       {{"archivePath", 7}},
       "invalid args `archivePath` for command `restore_backup`: invalid type: expected a string"},
  };
  for (const auto& [command, args, sentence] : cases) {
    const auto reply = invoke(command, args);
    EXPECT_FALSE(reply.ok) << command << " " << args;
    EXPECT_EQ(reply.value, sentence);
  }
  // A backup that had started would have left a history row, so zero rows shows that the refused
  // create_backup calls stopped at their arguments.
  EXPECT_EQ(connect().query_int64("SELECT count(*) FROM backup_history"), 0);
}

TEST_F(BackupCommandsTest, ListBackupsClampsItsLimitAndSendsAbsentValuesAsNull) {
  auto connection = connect();
  // Makes 600 rows, more than the cap of 500, so that the clamp can be seen. The recursion adds 1
  // while i is below 600, so the last row has started_at 600. The columns left out of the insert,
  // such as the archive path and the completion time, stay NULL for the checks below.
  connection.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
      "INSERT INTO backup_history (backup_type, status, schema_version, failure_message, started_at) "
      "SELECT 'automatic', 'failed', 5, 'disk full', i FROM n");
  // Uses EXPECT because a gtest ASSERT returns without a value, which a lambda that returns the
  // reply cannot do.
  const auto with_limit = [&](const Json& args) {
    const auto reply = invoke("list_backups", args);
    EXPECT_TRUE(reply.ok) << reply.value;
    return reply.value;
  };
  // A limit of 0 is raised to 1 rather than meaning no rows or no limit. A missing limit and an
  // explicit null both give the default of 100, and 1000 is cut to 500.
  EXPECT_EQ(with_limit({{"limit", 0}}).size(), 1u);
  EXPECT_EQ(with_limit(Json::object()).size(), 100u);
  EXPECT_EQ(with_limit({{"limit", nullptr}}).size(), 100u);
  EXPECT_EQ(with_limit({{"limit", 1000}}).size(), 500u);

  // With a limit of 1 the single row must be the one with started_at 600, which shows that the
  // list runs from newest to oldest. Other tests rely on that order when they index into the
  // history.
  const Json newest = with_limit({{"limit", 1}})[0];
  EXPECT_EQ(keys_of(newest), (std::vector<std::string>{"id", "kind", "status", "archive_path", "archive_size_bytes",
                                                       "sha256", "schema_version", "started_at_unix_ms",
                                                       "completed_at_unix_ms", "failure_message", "stamped_ahead"}));
  EXPECT_EQ(newest["started_at_unix_ms"], 600);
  // Absent values must arrive as null under their usual key, not be dropped, so the key list is
  // the same for failed and completed rows.
  EXPECT_TRUE(newest["archive_path"].is_null());
  EXPECT_TRUE(newest["archive_size_bytes"].is_null());
  EXPECT_TRUE(newest["sha256"].is_null());
  EXPECT_TRUE(newest["completed_at_unix_ms"].is_null());
  // The row was stored with "disk full", yet the reply carries the general sentence: the stored
  // text is translated on its way out.
  EXPECT_EQ(newest["failure_message"],
            "Tolvane could not complete the backup operation. No data was intentionally discarded. Open the logs "
            "folder for technical details.")
      << "a failed row's text is never shown as it was stored";
}

// Two refusals come before the successful restore of the same archive. The final success therefore
// also shows that neither refusal used up the archive or left the operation lock held.
TEST_F(BackupCommandsTest, RestoreAnswersItsOutcomeOrTheSentenceOfItsFailure) {
  const auto created = invoke("create_backup");
  ASSERT_TRUE(created.ok);
  const std::string archive = created.value["path"];

  {
    // Holds the lock as a running backup would. It is released when the block ends; without that
    // scope the later restores would be answered as busy too.
    auto held = backup::acquire_backup_operation_lock(dir_ / "data");
    const auto busy = invoke("restore_backup", {{"archivePath", archive}});
    EXPECT_FALSE(busy.ok);
    EXPECT_EQ(busy.value, "Another backup or restore is already running. Please wait and try again.");
  }

  // A manifest edited after its checksum was taken.
  auto entries = backup::testing::read_archive_entries(archive);
  // One trailing space keeps the manifest valid JSON, so parsing it would not notice the change;
  // only comparing its bytes with the recorded checksum does.
  backup::testing::entry_named(entries, "manifest.json").content += " ";
  const std::string damaged = (dir_ / "damaged.tolvane-backup").string();
  backup::testing::write_archive(damaged, entries);
  const auto refused = invoke("restore_backup", {{"archivePath", damaged}});
  EXPECT_FALSE(refused.ok);
  // The sentence names the archive by its file name alone, without the folder, and says which part
  // is damaged.
  EXPECT_EQ(refused.value,
            "The file ‘damaged.tolvane-backup’ is damaged: its part manifest.json cannot be read back as it was "
            "written. Nothing was restored; the current shop data was not changed.");

  const auto restored = invoke("restore_backup", {{"archivePath", archive}});
  ASSERT_TRUE(restored.ok) << restored.value;
  EXPECT_EQ(keys_of(restored.value), (std::vector<std::string>{"restored_from", "restored_manifest", "safety_backup",
                                                               "history_recorded", "attachments_note"}));
  EXPECT_EQ(restored.value["restored_from"], archive);
  // The restore makes a backup of the current data itself, under a kind of its own, and returns
  // that backup's manifest inside its reply.
  EXPECT_EQ(restored.value["safety_backup"]["manifest"]["kind"], "pre_restore");
  EXPECT_EQ(restored.value["history_recorded"], true);
}

TEST_F(BackupCommandsTest, AChangedPhotoIsBackedUpAsFoundAndAMissingOneLeftOutBothNamed) {
  const auto attachments = state_.application()->paths.attachments_directory;
  // The file has to lie at the relative path that the attachments row records below, or the backup
  // would see it as missing instead of changed.
  std::filesystem::create_directories(attachments / "pets/rex");
  // The temporary stream closes at the end of this statement, so the three bytes are on disk
  // before the backup reads them.
  std::ofstream(attachments / "pets/rex/photo-1.jpg") << "rex";
  auto connection = connect();
  // The recorded size, 3, equals the length of "rex", so size alone cannot reveal a change and the
  // sha256 has to. The rows for the client, the pet and the link are needed because the note
  // speaks of "Rex's photo" and uses the original file name, front.jpg, not the stored name
  // photo-1.jpg.
  connection.exec(
      "INSERT INTO clients (first_name, last_name) VALUES ('Ada', 'Tester');"
      "INSERT INTO pets (client_id, name) VALUES (last_insert_rowid(), 'Rex');"
      "INSERT INTO attachments (relative_path, original_filename, byte_size, sha256) VALUES ('pets/rex/photo-1.jpg', "
      "'front.jpg', 3, '4b6c2b2e6b9b5f4a1b81f7f0ec5f7ed9b7c0b8d53fbb8e3f1e6a0c1c2f0f7d1e');"
      "INSERT INTO pet_attachments (pet_id, attachment_id, attachment_role) "
      "SELECT (SELECT id FROM pets WHERE name = 'Rex'), id, 'profile_photo' FROM attachments");

  // A changed file does not fail the backup. It goes in as found, the note tells the person, and
  // the manifest lists the relative path under changed_attachments.
  const auto changed = invoke("create_backup");
  ASSERT_TRUE(changed.ok) << changed.value;
  const std::string changed_note =
      "Rex's photo ‘front.jpg’ has changed since Tolvane stored it; the backup holds it as it is now.";
  EXPECT_EQ(changed.value["attachments_note"], changed_note);
  EXPECT_EQ(changed.value["manifest"]["changed_attachments"], Json::array({"pets/rex/photo-1.jpg"}));

  // Deleting the file while its row stays turns the same attachment from a changed one into a
  // missing one, which the manifest lists under a different key.
  std::filesystem::remove(attachments / "pets/rex/photo-1.jpg");
  const auto created = invoke("create_backup");
  ASSERT_TRUE(created.ok) << created.value;
  const std::string note = "1 attachment was missing and is not in the backup: Rex's photo ‘front.jpg’.";
  EXPECT_EQ(created.value["attachments_note"], note);
  EXPECT_EQ(created.value["manifest"]["missing_attachments"], Json::array({"pets/rex/photo-1.jpg"}));
  const auto history = invoke("list_backups");
  ASSERT_TRUE(history.ok);
  // The newest backup comes first, so index 0 is the one with the missing photo and index 1 the
  // one with the changed photo. Both are "completed" although failure_message is filled: in a
  // completed row that field carries the attachments note, so a text there does not mean the
  // backup failed.
  EXPECT_EQ(history.value[0]["status"], "completed");
  EXPECT_EQ(history.value[0]["failure_message"], note);
  EXPECT_EQ(history.value[1]["status"], "completed");
  EXPECT_EQ(history.value[1]["failure_message"], changed_note);
}

// A restore replaces the attachments folder and deletes the one it replaced:
// what the safety backup had to leave out would be lost, so the restore stops
// and names it, and goes on once it is moved away.
TEST_F(BackupCommandsTest, ARestoreStopsForWhatItsSafetyBackupLeftOutAndNamesIt) {
  const auto attachments = state_.application()->paths.attachments_directory;
  // Made before the odd file appears, so the archive itself is complete and the refusal below can
  // come only from the safety backup.
  const auto made = invoke("create_backup");
  ASSERT_TRUE(made.ok) << made.value;
  const std::string archive = made.value["path"];
  // Windows reserves the name CON with or without an extension, so con.txt cannot be restored
  // there even though other systems let it be created.
  std::filesystem::create_directories(attachments / "scans");
  std::ofstream(attachments / "scans/con.txt") << "kept by another program";

  const auto refused = invoke("restore_backup", {{"archivePath", archive}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value,
            "Nothing was restored: the safety backup of the current shop data could not hold everything in the "
            "attachments folder, and a restore replaces that folder. 1 entry of the attachments folder was left out "
            "of the backup, as Tolvane cannot back it up safely: ‘scans/con.txt’ (a name Windows cannot hold). Move "
            "what it names out of the attachments folder and try again. The current shop data was not changed.");
  // The refusal has to come before the folder is replaced, so the file it names must still be
  // there.
  EXPECT_TRUE(std::filesystem::exists(attachments / "scans/con.txt"));

  // Moving the file out of the attachments folder is what the sentence asks for. The data
  // directory around it will do, since only the attachments folder has to be clear for the second
  // attempt to succeed.
  std::filesystem::rename(attachments / "scans/con.txt", state_.application()->paths.data_directory / "con.txt");
  const auto restored = invoke("restore_backup", {{"archivePath", archive}});
  ASSERT_TRUE(restored.ok) << restored.value;
}

TEST_F(BackupCommandsTest, ARestoreStoppedByAFullDiskSaysSo) {
  using backup::BackupError;
  using backup::BackupErrorKind;
  // Calls the translation function directly with made-up errors, so no disk has to be filled. The
  // same sentence is expected whether the condition arrives as an error code or only as words in a
  // database error.
  const std::string full_disk =
      "Nothing was restored: the disk is full. Free some space and try again. The current shop data was not changed.";
  // The flag marks an error raised while the safety backup was being made. It changes the answer:
  // the sentence then says which step failed first and puts the disk message after it.
  BackupError in_safety_backup = BackupError::of(BackupErrorKind::Sqlite, "database or disk is full");
  in_safety_backup.in_safety_backup = true;
  const std::pair<BackupError, std::string> cases[] = {
      {BackupError::io("creating staged restore file", "/data/.tolvane-restore-1/database/tolvane.sqlite3",
                       std::make_error_code(std::errc::no_space_on_device)),
       full_disk},
      {BackupError::of(BackupErrorKind::Database, "database error: database or disk is full"), full_disk},
      {in_safety_backup,
       "Nothing was restored: the safety backup of the current shop data could not be made first. The backup "
       "stopped: the disk is full. Free some space and try again. The current shop data was not changed."},
  };
  for (const auto& [error, sentence] : cases)
    EXPECT_EQ(backup_error_user_message(error, database_file()), sentence) << error.technical_text();
}

TEST_F(BackupCommandsTest, FailedHistoryRowsTellThePersonWhyNotTheTechnicalText) {
  auto connection = connect();
  // Two of the stored texts below name only a file path, one with the leading attachments/ folder
  // and one without. These rows let both be traced to pets/pepper/p2.png and told as Pepper's
  // photo with its original name, photo2.png.
  connection.exec(
      "INSERT INTO clients (first_name, last_name) VALUES ('Ada', 'Tester');"
      "INSERT INTO pets (client_id, name) VALUES (last_insert_rowid(), 'Pepper');"
      "INSERT INTO attachments (relative_path, original_filename, byte_size, sha256) VALUES ('pets/pepper/p2.png', "
      "'photo2.png', 3, '4b6c2b2e6b9b5f4a1b81f7f0ec5f7ed9b7c0b8d53fbb8e3f1e6a0c1c2f0f7d1e');"
      "INSERT INTO pet_attachments (pet_id, attachment_id, attachment_role) "
      "SELECT (SELECT id FROM pets WHERE name = 'Pepper'), id, 'profile_photo' FROM attachments");
  const std::string not_completed =
      "Tolvane could not complete the backup operation. No data was intentionally discarded. Open the logs folder "
      "for technical details.";
  // Rows as earlier versions left them, each with its error's technical text.
  const std::pair<const char*, std::string> stored[] = {
      {"creating backup staging directory failed for /home/shop/backups: Permission denied", not_completed},
      {"SQLite backup operation failed: database or disk is full",
       "The backup stopped: the disk is full. Free some space and try again. The current shop data was not changed."},
      {"writing backup payload failed for attachments/a.jpg: No space left on device",
       "The backup stopped: the disk is full. Free some space and try again. The current shop data was not changed."},
      {"attachment file does not match its database metadata: attachments/pets/pepper/p2.png",
       "The backup stopped: Pepper's photo ‘photo2.png’ is no longer the file Tolvane stored "
       "(attachments/pets/pepper/p2.png has changed since). The current shop data was not changed."},
      {"attachment file recorded by Tolvane is missing: pets/pepper/p2.png",
       "The backup stopped: Pepper's photo ‘photo2.png’ was missing from the attachments folder. The current shop "
       "data was not changed."},
      {"unsafe or non-portable archive path: attachment names collide on Windows: pets/A.jpg",
       "The backup stopped: the attachments folder holds something Tolvane cannot back up safely (a link, a folder "
       "it cannot read, or a name Windows cannot hold). The current shop data was not changed."},
      {"another Tolvane backup or restore operation is already running",
       "Another backup or restore is already running. Please wait and try again."},
      {"a text no version of Tolvane wrote", not_completed},
  };
  // The eight rows get the times 1000 to 1007 in the order of the table. A real backup is stamped
  // with the present time, so the one that fails below sorts ahead of them.
  std::int64_t started_at = 1'000;
  for (const auto& [text, sentence] : stored)
    connection
        .prepare(
            "INSERT INTO backup_history (backup_type, status, schema_version, failure_message, started_at) "
            "VALUES ('automatic', 'failed', 5, ?1, ?2)")
        .bind_all(text, started_at++)
        .run();
  // And one this version leaves: the backups folder cannot be made.
  const auto backups = state_.application()->paths.backup_directory;
  // The folder has to go first, since a file cannot be created where a folder stands. With a plain
  // file under that name the backup can neither use nor create its directory, so it fails early.
  std::filesystem::remove_all(backups);
  std::ofstream(backups) << "a file where the folder belongs";
  const auto failed = invoke("create_backup");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, not_completed);

  const auto history = invoke("list_backups");
  ASSERT_TRUE(history.ok) << history.value;
  // Stops the test on a wrong count, because the lines below index into the list. The count is the
  // eight stored rows plus the backup that just failed.
  ASSERT_EQ(history.value.size(), std::size(stored) + 1);
  EXPECT_EQ(history.value[0]["failure_message"], not_completed) << "the backup that just failed";
  // The list is newest first and index 0 is the fresh failure, so stored[i] is found at 8 - i: the
  // last text, stored[7], at index 1 and the first, stored[0], at index 8.
  for (std::size_t i = 0; i < std::size(stored); ++i)
    EXPECT_EQ(history.value[std::size(stored) - i]["failure_message"], stored[i].second) << stored[i].first;
  // The technical text stays in the row, for the log and for support.
  EXPECT_EQ(connect().query_int64("SELECT count(*) FROM backup_history WHERE failure_message LIKE "
                                  "'creating backup directory failed for %'"),
            1);
}

// The archive is sound and the trouble lies in the current data, so the sentence must speak of the
// safety backup and not call the chosen file damaged.
TEST_F(BackupCommandsTest, ARestoreWhoseSafetyBackupFailsDoesNotBlameTheChosenArchive) {
  const auto created = invoke("create_backup");
  ASSERT_TRUE(created.ok) << created.value;
  // An attachments folder that is a link: the safety backup cannot read it safely.
  const auto attachments = state_.application()->paths.attachments_directory;
  // The real folder must be removed before a link can take its name. The link leads to an existing
  // directory, so a backup that followed it would quietly store the logs as attachments.
  std::filesystem::remove_all(attachments);
  std::filesystem::create_directory_symlink(dir_ / "logs", attachments);

  const auto refused = invoke("restore_backup", {{"archivePath", created.value["path"]}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value,
            "Nothing was restored: the safety backup of the current shop data could not be made first. The backup "
            "stopped: the attachments folder is a link to ‘" +
                (dir_ / "logs").string() +
                "’, and Tolvane backs up only a folder of its own, never what a link leads to. Put that folder in "
                "the link's place, then try again. The current shop data was not changed.");
}

TEST_F(BackupCommandsTest, BackupStatusTellsWhetherABackupOrRestoreRuns) {
  // The idle answer keeps its six keys, with null or 0 where there is nothing to tell, so a caller
  // polling it need not test for missing keys.
  const Json idle = {{"running", false}, {"kind", nullptr},  {"stage", nullptr},
                     {"bytes_done", 0},  {"bytes_total", 0}, {"restore_step", nullptr}};
  EXPECT_EQ(invoke("backup_status").value, idle);
  {
    // Only the lock is taken here and no command runs, so the status reports running as true while
    // the kind is still null. A caller has to accept that combination.
    auto held = backup::acquire_backup_operation_lock(dir_ / "data");
    ASSERT_TRUE(held);
    const auto busy = invoke("backup_status");
    ASSERT_TRUE(busy.ok);
    EXPECT_EQ(keys_of(busy.value),
              (std::vector<std::string>{"running", "kind", "stage", "bytes_done", "bytes_total", "restore_step"}));
    EXPECT_EQ(busy.value["running"], true);
    EXPECT_EQ(busy.value["kind"], nullptr);
  }
  ASSERT_TRUE(invoke("create_backup").ok);
  // After a finished backup the byte counts and the stage must be back at their idle values, not
  // left at the last progress.
  EXPECT_EQ(invoke("backup_status").value, idle);
}

// Walks the same restore through three states: nobody signed in, a role without the permission,
// and a role that has it. The archive is made while sign-in is still off, so creating it needs no
// member.
TEST_F(BackupCommandsTest, RestoreNeedsTheDataManagePermissionWhenSignInIsOn) {
  const auto created = invoke("create_backup");
  ASSERT_TRUE(created.ok);
  const std::string owner = add_member("Olga", "owner_admin");
  const std::string groomer = add_member("Gus", "groomer");
  set_pin(owner, "1111");
  set_pin(groomer, "2222");
  // Written straight into the settings table once the members and their PINs exist. The very next
  // command already obeys it, without a restart.
  connect().exec(
      "INSERT INTO settings (key, setting_group, value_json) VALUES ('security.login_enabled', 'security', 'true')");
  const Json args = {{"archivePath", created.value["path"]}};

  EXPECT_EQ(invoke("restore_backup", args).value, "Please sign in before making changes.");
  ASSERT_TRUE(invoke("staff_login", {{"staffId", groomer}, {"secret", "2222"}}).ok);
  EXPECT_EQ(invoke("restore_backup", args).value, "Your role does not have the data.manage permission.");
  // Checked before the owner signs in, because the allowed restore that follows makes a safety
  // backup of its own.
  EXPECT_EQ(connect().query_int64("SELECT count(*) FROM backup_history WHERE backup_type = 'pre_restore'"), 0)
      << "a refused restore writes no safety backup";
  // The owner signs in over the groomer without a sign-out between them, and the later sign-in
  // decides which role the restore is judged by.
  ASSERT_TRUE(invoke("staff_login", {{"staffId", owner}, {"secret", "1111"}}).ok);
  const auto restored = invoke("restore_backup", args);
  EXPECT_TRUE(restored.ok) << restored.value;
}

}  // namespace
}  // namespace tolvane::commands
