// A pet photo deleted from the attachments folder by hand or by a virus
// scanner: the backups go on, holding everything else and naming what they
// lack, and a restore of such a backup brings back what it holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/archive_verification.h"
#include "backup/backup_fixture.h"
#include "backup/backup_writer.h"
#include "backup/missing_attachments.h"
#include "backup/restore_job.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

using testing::names_in;

// Adds the client and pet rows that let a note say whose photo is missing, and a way to read back
// which attachments the database lists.
class MissingAttachmentTest : public testing::BackupFixture {
 protected:
  // Rex, Ada Tester's dog, with his photo at `relative_path`, added as
  // `original_name`.
  void add_pet_photo(const std::string& pet, const std::string& relative_path, const std::string& original_name,
                     std::string_view bytes) {
    // Has to come first. The statements below find the attachment row by its relative_path, and
    // with no such row they would succeed and change nothing.
    add_attachment(relative_path, bytes);
    auto connection = connect();
    // Each call adds another Ada Tester, so the number of Adas tells how many photos were added
    // this way.
    connection.prepare("INSERT INTO clients (first_name, last_name) VALUES ('Ada', 'Tester')").run();
    // Read before the next insert on this connection, which would replace the id.
    const std::int64_t client = connection.last_insert_rowid();
    connection.prepare("INSERT INTO pets (client_id, name) VALUES (?1, ?2)").bind_all(client, pet).run();
    const std::int64_t pet_id = connection.last_insert_rowid();
    connection.prepare("UPDATE attachments SET original_filename = ?1 WHERE relative_path = ?2")
        .bind_all(original_name, relative_path)
        .run();
    connection
        .prepare(
            "INSERT INTO pet_attachments (pet_id, attachment_id, attachment_role) "
            "SELECT ?1, id, 'profile_photo' FROM attachments WHERE relative_path = ?2")
        .bind_all(pet_id, relative_path)
        .run();
  }

  std::vector<std::string> attachment_rows() const {
    // Sorted, so the expected lists don't depend on the order in which rows were added.
    auto rows = connect().prepare("SELECT relative_path FROM attachments ORDER BY relative_path");
    std::vector<std::string> paths;
    while (rows.step()) paths.push_back(rows.column_text(0));
    return paths;
  }
};

TEST_F(MissingAttachmentTest, TheBackupHoldsEverythingElseNamesTheMissingPhotoAndRestoresAsItWas) {
  add_pet_photo("Rex", "pets/rex/photo-1.jpg", "front.jpg", "rex from the front");
  add_pet_photo("Bella", "pets/bella/photo-1.jpg", "side.jpg", "bella from the side");
  // Only the file goes. Its row stays in the database, and that difference is what makes the
  // attachment missing rather than deleted.
  std::filesystem::remove(paths_.attachments_directory / "pets/rex/photo-1.jpg");

  auto created = run_backup_under_lock(paths_, BackupKind::automatic);
  ASSERT_TRUE(created) << created.error().technical_text();
  const std::string note = "1 attachment was missing and is not in the backup: Rex's photo ‘front.jpg’.";
  EXPECT_EQ(created->missing_attachments_note, note);
  EXPECT_EQ(created->manifest.missing_attachments, std::vector<std::string>{"pets/rex/photo-1.jpg"});
  std::vector<std::string> archived;
  // The archive's order matters to the comparison: the database, then the settings, then the
  // attachments.
  for (const auto& file : created->manifest.files) archived.push_back(file.path);
  EXPECT_EQ(archived, (std::vector<std::string>{"database/tolvane.sqlite3", "metadata/restoration-settings.json",
                                                "attachments/pets/bella/photo-1.jpg"}));
  // The archive as a restore reads it says the same.
  auto verified = open_verified_backup_archive(created->path);
  ASSERT_TRUE(verified) << verified.error().technical_text();
  EXPECT_EQ(verified->manifest, created->manifest);

  auto row = connect().prepare("SELECT status, failure_message, archive_relative_path FROM backup_history");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.column_text(0), "completed");
  // The note is kept in failure_message although the status is completed, so text in that column
  // doesn't by itself mean that the backup failed.
  EXPECT_EQ(row.column_text(1), note);
  EXPECT_EQ(row.column_text(2), created->path.filename().string());
  EXPECT_FALSE(row.step());

  // Later the shop changes; then that backup is restored.
  const std::filesystem::path archive = directory_ / "with-a-missing-photo.tolvane-backup";
  // The restore has to work from the path it is given, as the archive no longer lies where the
  // backup put it.
  std::filesystem::rename(created->path, archive);
  // This adds a third client, an attachment row and a file, none of which is in the archive, so
  // the restore must remove all three.
  add_pet_photo("Later", "pets/later/photo-1.jpg", "later.jpg", "added after the backup");
  auto restored = restore_backup_archive(paths_, archive);
  ASSERT_TRUE(restored) << restored.error().technical_text();
  EXPECT_EQ(restored->missing_attachments_note,
            "1 attachment was not in the backup and is not restored: Rex's photo ‘front.jpg’.");
  // The rows come from the archived database, so Rex's photo is listed again although its file
  // can't be brought back. The folder check below therefore expects one file against two rows.
  EXPECT_EQ(attachment_rows(), (std::vector<std::string>{"pets/bella/photo-1.jpg", "pets/rex/photo-1.jpg"}));
  EXPECT_EQ(testing::folder_contents(paths_.attachments_directory),
            (testing::FolderContents{{"pets/bella/photo-1.jpg", sha256_hex_of_bytes("bella from the side")}}));
  // Three clients before the restore and two after it: the one added with Later is gone.
  EXPECT_EQ(client_names(), (std::vector<std::string>{"Ada", "Ada"}));
  // The replaced shop lacked the same photo: its safety backup was made all the same.
  EXPECT_EQ(restored->safety_backup.manifest.missing_attachments, std::vector<std::string>{"pets/rex/photo-1.jpg"});
  EXPECT_EQ(restored->safety_backup.missing_attachments_note, note);
}

// A missing file is tolerated but a changed one is not: the backup is refused as a whole and names
// the archive path of the file that differs.
TEST_F(MissingAttachmentTest, AStrayFileStaysInAndAFileThatChangedStillFailsNamingIt) {
  add_pet_photo("Rex", "pets/rex/photo-1.jpg", "front.jpg", "rex from the front");
  add_attachment("pets/stray.jpg", "no row names it", false);
  // Overwrites the file without touching its row, which still describes the first picture. The new
  // text is also shorter, 15 bytes against 18.
  testing::write_file(paths_.attachments_directory / "pets/rex/photo-1.jpg", "another picture");

  auto refused = run_backup_under_lock(paths_, BackupKind::manual);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, BackupErrorKind::AttachmentMetadataMismatch);
  EXPECT_EQ(refused.error().detail, "attachments/pets/rex/photo-1.jpg");
  // A refused backup must leave nothing behind in the backup folder, not even a partial archive.
  EXPECT_TRUE(names_in(paths_.backup_directory).empty());

  // With the changed file gone, the same row now counts as missing, and the backup goes through.
  std::filesystem::remove(paths_.attachments_directory / "pets/rex/photo-1.jpg");
  auto created = run_backup_under_lock(paths_, BackupKind::manual);
  ASSERT_TRUE(created) << created.error().technical_text();
  // The stray file is the only attachment left on disk, so it comes last, after the database and
  // the settings.
  EXPECT_EQ(created->manifest.files.back().path, "attachments/pets/stray.jpg");
  EXPECT_EQ(created->manifest.missing_attachments, std::vector<std::string>{"pets/rex/photo-1.jpg"});
}

TEST(MissingAttachmentsNote, CountsAndNamesTheFirstTen) {
  const std::vector<std::string> three = {"Rex's photo ‘front.jpg’", "Bella's vaccination record ‘rabies.pdf’",
                                          "the file ‘scan.pdf’"};
  // With nothing missing the note is empty, without a sentence that counts zero.
  EXPECT_EQ(missing_attachments_note({}, MissingFrom::backup), "");
  // Two names are joined by "and" alone; from three on, commas come before the last one.
  EXPECT_EQ(missing_attachments_note(std::span(three).first(2), MissingFrom::backup),
            "2 attachments were missing and are not in the backup: Rex's photo ‘front.jpg’ and Bella's vaccination "
            "record ‘rabies.pdf’.");
  EXPECT_EQ(missing_attachments_note(three, MissingFrom::restore),
            "3 attachments were not in the backup and are not restored: Rex's photo ‘front.jpg’, Bella's vaccination "
            "record ‘rabies.pdf’ and the file ‘scan.pdf’.");
  // Two more than the ten that are named, so the note must end by counting 12 - 10 = 2 more.
  const std::vector<std::string> twelve(12, "the file ‘a.jpg’");
  const std::string many = missing_attachments_note(twelve, MissingFrom::backup);
  EXPECT_TRUE(many.starts_with("12 attachments were missing and are not in the backup: the file ‘a.jpg’, ")) << many;
  EXPECT_TRUE(many.ends_with("the file ‘a.jpg’ and 2 more.")) << many;
}

}  // namespace
}  // namespace tolvane::backup
