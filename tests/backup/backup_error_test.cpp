// A failed backup's history row keeps only its error's technical text; the
// error it was made from is read back from that text, so the row can be told
// in a person's words.

#include "backup/backup_error.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvane::backup {
namespace {

// Makes a round trip for each error: to text, back to an error, and to text again. A stored row
// has nothing but the text, so whatever is lost on the way could not be told to a person later.
TEST(BackupErrorText, EveryKindWithAWordingIsReadBackFromItsTechnicalText) {
  // Covers errors with no detail, with one detail, and I/O errors made of an action, a path and a
  // cause. Some details contain a colon themselves, such as "Input/output error: sector 9", and
  // must come back whole.
  const std::vector<BackupError> errors = {
      BackupError::of(BackupErrorKind::OperationInProgress),
      BackupError::io("creating backup staging directory", "/home/shop/backups", std::string("Permission denied")),
      BackupError::io("reading backup payload", "attachments/a.jpg", std::string("Input/output error: sector 9")),
      BackupError::of(BackupErrorKind::Sqlite, "database or disk is full"),
      BackupError::of(BackupErrorKind::Database, "creating data folder failed for /x: denied"),
      BackupError::of(BackupErrorKind::Zip, "could not finish the archive: No space left on device"),
      BackupError::of(BackupErrorKind::WalkDirectory, "Permission denied"),
      BackupError::of(BackupErrorKind::ManifestJson, "EOF while parsing"),
      BackupError::of(BackupErrorKind::InvalidArchive, "backup size overflow"),
      BackupError::of(BackupErrorKind::UnsafePath, "attachment names collide on Windows: pet/A.jpg"),
      BackupError::of(BackupErrorKind::ShopDatabaseFile, "/home/shop/x.tolvane-backup"),
      BackupError::of(BackupErrorKind::AttachmentsFolderLink, "/mnt/photos"),
      BackupError::of(BackupErrorKind::EntryTooLarge, "attachments/big.mov"),
      BackupError::of(BackupErrorKind::ChecksumMismatch, "manifest.json"),
      BackupError::of(BackupErrorKind::MissingAttachment, "pets/rex/photo-1.jpg"),
      BackupError::of(BackupErrorKind::AttachmentMetadataMismatch, "attachments/pets/rex/photo-1.jpg"),
      BackupError::of(BackupErrorKind::RollbackFailed, "rename failed"),
      BackupError::of(BackupErrorKind::InvalidRetentionPolicy),
  };
  for (const BackupError& error : errors) {
    const std::string text = error.technical_text();
    const auto read = BackupError::from_technical_text(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->kind, error.kind) << text;
    // The kind alone would not show a detail that was cut short or split in the wrong place;
    // comparing the whole text does.
    EXPECT_EQ(read->technical_text(), text);
  }
  // Empty text, free text and the message about an unsupported format version give no error back,
  // so a caller has to be ready for an empty answer.
  for (const char* unread : {"", "disk full", "backup format version 2 is not supported (maximum 1)"})
    EXPECT_FALSE(BackupError::from_technical_text(unread)) << unread;
}

}  // namespace
}  // namespace tolvane::backup
