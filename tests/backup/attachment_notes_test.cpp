// A pet photo deleted from the attachments folder by hand or by a virus
// scanner, or changed there by an image editor, a sync tool or a bad sector:
// the backups go on, holding everything else (a changed photo as it is found)
// and naming what they lack and what changed, and a restore of such a backup
// brings back what it holds.

#include "backup/attachment_notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backup/archive_verification.h"
#include "backup/backup_fixture.h"
#include "backup/backup_writer.h"
#include "backup/restore_job.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

using testing::names_in;

// Adds pets with photos to the fixture's shop, so that the notes have an owner and a file name to
// quote. The tests then delete or overwrite the files behind the database's back and compare what
// backup and restore report with what they hold.
class AttachmentNotesTest : public testing::BackupFixture {
 protected:
  // Rex, Ada Tester's dog, with his photo at `relative_path`, added as
  // `original_name`.
  void add_pet_photo(const std::string& pet, const std::string& relative_path, const std::string& original_name,
                     std::string_view bytes) {
    // Comes first because the UPDATE and the INSERT below find the attachment by its path; without
    // the row they would change nothing and report no error.
    add_attachment(relative_path, bytes);
    auto connection = connect();
    connection.prepare("INSERT INTO clients (first_name, last_name) VALUES ('Ada', 'Tester')").run();
    // Read before the next INSERT on this connection, which would replace it with the pet's id.
    const std::int64_t client = connection.last_insert_rowid();
    connection.prepare("INSERT INTO pets (client_id, name) VALUES (?1, ?2)").bind_all(client, pet).run();
    const std::int64_t pet_id = connection.last_insert_rowid();
    // The notes quote this name, not the stored path: pets/rex/photo-1.jpg appears as ‘front.jpg’.
    connection.prepare("UPDATE attachments SET original_filename = ?1 WHERE relative_path = ?2")
        .bind_all(original_name, relative_path)
        .run();
    // The SELECT turns the path into the attachment's id. This link is how a note can say "Rex's
    // photo" instead of just naming a file.
    connection
        .prepare(
            "INSERT INTO pet_attachments (pet_id, attachment_id, attachment_role) "
            "SELECT ?1, id, 'profile_photo' FROM attachments WHERE relative_path = ?2")
        .bind_all(pet_id, relative_path)
        .run();
  }

  // Lists what the database knows, whether or not the files exist; folder_contents() gives the
  // other side. Sorted, so the tests can compare whole lists.
  std::vector<std::string> attachment_rows() const {
    auto rows = connect().prepare("SELECT relative_path FROM attachments ORDER BY relative_path");
    std::vector<std::string> paths;
    while (rows.step()) paths.push_back(rows.column_text(0));
    return paths;
  }
};

TEST_F(AttachmentNotesTest, TheBackupHoldsEverythingElseNamesTheMissingPhotoAndRestoresAsItWas) {
  add_pet_photo("Rex", "pets/rex/photo-1.jpg", "front.jpg", "rex from the front");
  add_pet_photo("Bella", "pets/bella/photo-1.jpg", "side.jpg", "bella from the side");
  // Only the file goes; its row and the link to Rex stay, which is what makes the photo missing
  // and not simply unknown.
  std::filesystem::remove(paths_.attachments_directory / "pets/rex/photo-1.jpg");

  auto created = run_backup_under_lock(paths_, BackupKind::automatic);
  ASSERT_TRUE(created) << created.error().technical_text();
  const std::string note = "1 attachment was missing and is not in the backup: Rex's photo ‘front.jpg’.";
  EXPECT_EQ(created->attachments_note, note);
  // The manifest holds the path relative to the attachments folder, while the note is the readable
  // form of the same fact.
  EXPECT_EQ(created->manifest.missing_attachments, std::vector<std::string>{"pets/rex/photo-1.jpg"});
  std::vector<std::string> archived;
  for (const auto& file : created->manifest.files) archived.push_back(file.path);
  EXPECT_EQ(archived, (std::vector<std::string>{"database/tolvane.sqlite3", "metadata/restoration-settings.json",
                                                "attachments/pets/bella/photo-1.jpg"}));
  // The archive as a restore reads it says the same.
  auto verified = open_verified_backup_archive(created->path);
  ASSERT_TRUE(verified) << verified.error().technical_text();
  EXPECT_EQ(verified->manifest, created->manifest);

  // The backup counts as completed although failure_message is filled: the column carries the note
  // here, not an error.
  auto row = connect().prepare("SELECT status, failure_message, archive_relative_path FROM backup_history");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.column_text(0), "completed");
  EXPECT_EQ(row.column_text(1), note);
  EXPECT_EQ(row.column_text(2), created->path.filename().string());
  // One run leaves one row of history.
  EXPECT_FALSE(row.step());

  // Later the shop changes; then that backup is restored.
  const std::filesystem::path archive = directory_ / "with-a-missing-photo.tolvane-backup";
  // The restore is given the archive under a name that backup_history does not hold.
  std::filesystem::rename(created->path, archive);
  // Brings in a client, a row and a file that the backup lacks, so the checks below can tell a
  // replaced shop from a merged one.
  add_pet_photo("Later", "pets/later/photo-1.jpg", "later.jpg", "added after the backup");
  auto restored = restore_backup_archive(paths_, archive);
  ASSERT_TRUE(restored) << restored.error().technical_text();
  EXPECT_EQ(restored->attachments_note,
            "1 attachment was not in the backup and is not restored: Rex's photo ‘front.jpg’.");
  // Rex's row comes back although his file cannot: the database is restored as it was backed up,
  // and the folder check below finds Bella's photo alone.
  EXPECT_EQ(attachment_rows(), (std::vector<std::string>{"pets/bella/photo-1.jpg", "pets/rex/photo-1.jpg"}));
  EXPECT_EQ(testing::folder_contents(paths_.attachments_directory),
            (testing::FolderContents{{"pets/bella/photo-1.jpg", sha256_hex_of_bytes("bella from the side")}}));
  // add_pet_photo() adds one client per call, so the two pets in the backup give two Adas; a third
  // would have come from "Later".
  EXPECT_EQ(client_names(), (std::vector<std::string>{"Ada", "Ada"}));
  // The replaced shop lacked the same photo: its safety backup was made all the same.
  EXPECT_EQ(restored->safety_backup.manifest.missing_attachments, std::vector<std::string>{"pets/rex/photo-1.jpg"});
  // Later's photo was present when the safety backup was made, so its note is the same as the
  // first one.
  EXPECT_EQ(restored->safety_backup.attachments_note, note);
}

TEST_F(AttachmentNotesTest, AChangedPhotoIsBackedUpAsFoundNamedAndRestoredByteForByte) {
  add_pet_photo("Pepper", "pets/pepper/photo-2.png", "photo2.png", "pepper as stored");
  add_pet_photo("Bella", "pets/bella/photo-1.jpg", "side.jpg", "bella from the side");
  // Without a row there is no recorded hash to differ from, so the stray file must not appear
  // among the changed ones.
  add_attachment("pets/stray.jpg", "no row names it", false);
  const std::string edited = "pepper after an image editor saved over her";
  // The file now has 43 bytes while the row still records 16 and the old hash.
  testing::write_file(paths_.attachments_directory / "pets/pepper/photo-2.png", edited);

  auto created = run_backup_under_lock(paths_, BackupKind::automatic);
  ASSERT_TRUE(created) << created.error().technical_text();
  const std::string note =
      "Pepper's photo ‘photo2.png’ has changed since Tolvane stored it; the backup holds it as it is now.";
  EXPECT_EQ(created->attachments_note, note);
  EXPECT_EQ(created->manifest.changed_attachments, std::vector<std::string>{"pets/pepper/photo-2.png"});
  EXPECT_TRUE(created->manifest.missing_attachments.empty());
  // Paths in files start with "attachments/", while those in changed_attachments do not.
  const auto entry = std::find_if(created->manifest.files.begin(), created->manifest.files.end(),
                                  [](const auto& file) { return file.path == "attachments/pets/pepper/photo-2.png"; });
  ASSERT_NE(entry, created->manifest.files.end());
  // The manifest describes the bytes that went into the archive, not those the database recorded.
  // Otherwise the changed photo would fail the archive's own check on restore.
  EXPECT_EQ(entry->sha256, sha256_hex_of_bytes(edited));
  EXPECT_EQ(entry->size_bytes, edited.size());
  EXPECT_EQ(created->manifest.files.back().path, "attachments/pets/stray.jpg") << "a stray file stays in";
  auto row = connect().prepare("SELECT status, failure_message FROM backup_history");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.column_text(0), "completed");
  EXPECT_EQ(row.column_text(1), note);

  // The shop goes on: the photo is replaced and a pet added; then that backup is restored.
  const std::filesystem::path archive = directory_ / "with-a-changed-photo.tolvane-backup";
  std::filesystem::rename(created->path, archive);
  // With the file gone from the folder, the edited bytes checked below can only come from the
  // archive.
  std::filesystem::remove(paths_.attachments_directory / "pets/pepper/photo-2.png");
  add_pet_photo("Later", "pets/later/photo-1.jpg", "later.jpg", "added after the backup");
  auto restored = restore_backup_archive(paths_, archive);
  ASSERT_TRUE(restored) << restored.error().technical_text();
  EXPECT_EQ(restored->attachments_note,
            "Pepper's photo ‘photo2.png’ had changed since Tolvane stored it when the backup was made; it is restored "
            "as the backup holds it.");
  EXPECT_EQ(testing::read_file(paths_.attachments_directory / "pets/pepper/photo-2.png"), edited);
  // The restore must not bring the row into line with the file. The recorded 16 bytes and old hash
  // are the evidence that the photo is not the one Tolvane stored.
  auto restored_row = connect().prepare("SELECT byte_size, sha256 FROM attachments WHERE relative_path = ?1");
  restored_row.bind_all("pets/pepper/photo-2.png");
  ASSERT_TRUE(restored_row.step());
  EXPECT_EQ(restored_row.column_int64(0), 16) << "the row as Tolvane recorded it";
  EXPECT_EQ(restored_row.column_text(1), sha256_hex_of_bytes("pepper as stored"));
  // The stray file is in the archive but has no row, so two paths are listed and not three.
  EXPECT_EQ(attachment_rows(), (std::vector<std::string>{"pets/bella/photo-1.jpg", "pets/pepper/photo-2.png"}));
}

TEST_F(AttachmentNotesTest, AnEarlierBackupRestoresWhileAPhotoHasChangedSinceAndTheSafetyBackupHoldsIt) {
  add_pet_photo("Pepper", "pets/pepper/photo-2.png", "photo2.png", "pepper as stored");
  auto earlier = run_backup_under_lock(paths_, BackupKind::manual);
  ASSERT_TRUE(earlier) << earlier.error().technical_text();
  // An empty note means that nothing was missing or changed.
  EXPECT_EQ(earlier->attachments_note, "");
  const std::filesystem::path archive = directory_ / "earlier.tolvane-backup";
  std::filesystem::rename(earlier->path, archive);
  const std::string damaged = "pepper after a bad sector";
  // Written after the backup, so the archive holds the good photo and the folder the damaged one.
  // The restore has to bring back the first, and the safety backup has to keep the second.
  testing::write_file(paths_.attachments_directory / "pets/pepper/photo-2.png", damaged);

  auto restored = restore_backup_archive(paths_, archive);
  ASSERT_TRUE(restored) << restored.error().technical_text();
  // This note is about the restored archive, which was complete; the damage is reported in the
  // safety backup's own note.
  EXPECT_EQ(restored->attachments_note, "");
  EXPECT_EQ(testing::read_file(paths_.attachments_directory / "pets/pepper/photo-2.png"), "pepper as stored");
  const BackupCreated& safety = restored->safety_backup;
  EXPECT_EQ(safety.manifest.changed_attachments, std::vector<std::string>{"pets/pepper/photo-2.png"});
  EXPECT_EQ(safety.attachments_note,
            "Pepper's photo ‘photo2.png’ has changed since Tolvane stored it; the backup holds it as it is now.");
  // Opens the safety backup as a restore would: the damaged photo must pass verification, so that
  // the replaced state can be brought back as well.
  auto verified = open_verified_backup_archive(safety.path);
  ASSERT_TRUE(verified) << verified.error().technical_text();
  auto held = read_zip_entry_verified(verified->archive, "attachments/pets/pepper/photo-2.png", 1024);
  ASSERT_TRUE(held) << held.error().technical_text();
  EXPECT_EQ(*held, damaged);
}

TEST(MissingAttachmentsNote, CountsAndNamesTheFirstTen) {
  // The functions take finished labels, so these tests need no database.
  const std::vector<std::string> three = {"Rex's photo ‘front.jpg’", "Bella's vaccination record ‘rabies.pdf’",
                                          "the file ‘scan.pdf’"};
  EXPECT_EQ(missing_attachments_note({}, NoteFor::backup), "");
  // Two labels are joined with "and"; the three below take a comma first. The count also sets the
  // verb: one attachment "was", two "were".
  EXPECT_EQ(missing_attachments_note(std::span(three).first(2), NoteFor::backup),
            "2 attachments were missing and are not in the backup: Rex's photo ‘front.jpg’ and Bella's vaccination "
            "record ‘rabies.pdf’.");
  EXPECT_EQ(missing_attachments_note(three, NoteFor::restore),
            "3 attachments were not in the backup and are not restored: Rex's photo ‘front.jpg’, Bella's vaccination "
            "record ‘rabies.pdf’ and the file ‘scan.pdf’.");
  // Twelve labels give ten names and "and 2 more", while the count at the start still says 12.
  const std::vector<std::string> twelve(12, "the file ‘a.jpg’");
  const std::string many = missing_attachments_note(twelve, NoteFor::backup);
  EXPECT_TRUE(many.starts_with("12 attachments were missing and are not in the backup: the file ‘a.jpg’, ")) << many;
  EXPECT_TRUE(many.ends_with("the file ‘a.jpg’ and 2 more.")) << many;
}

TEST(ChangedAttachmentsNote, NamesTheFilesAtTheStartOfTheSentence) {
  // The labels are written for the middle of a sentence. As the note opens with one, its first
  // letter is raised, "the file" becoming "The file", and later labels stay as they are.
  const std::vector<std::string> two = {"the file ‘scan.pdf’", "Rex's photo ‘front.jpg’"};
  EXPECT_EQ(changed_attachments_note({}, NoteFor::backup), "");
  EXPECT_EQ(changed_attachments_note(std::span(two).first(1), NoteFor::backup),
            "The file ‘scan.pdf’ has changed since Tolvane stored it; the backup holds it as it is now.");
  EXPECT_EQ(changed_attachments_note(two, NoteFor::restore),
            "The file ‘scan.pdf’ and Rex's photo ‘front.jpg’ had changed since Tolvane stored them when the backup "
            "was made; they are restored as the backup holds them.");
  // Eleven is the smallest number that goes past the ten names: ten are listed and "1 more"
  // follows. The verb stays plural, because it goes with all eleven.
  const std::string many = changed_attachments_note(std::vector<std::string>(11, "a photo ‘a.jpg’"), NoteFor::backup);
  EXPECT_TRUE(many.starts_with("A photo ‘a.jpg’, a photo ‘a.jpg’, ")) << many;
  EXPECT_TRUE(
      many.ends_with("a photo ‘a.jpg’ and 1 more have changed since Tolvane stored them; the backup holds "
                     "them as they are now."))
      << many;
}

}  // namespace
}  // namespace tolvane::backup
