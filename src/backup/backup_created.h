#pragma once
// What the backup writer answers for an archive it has published.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backup/attachment_collection.h"
#include "backup/manifest.h"

namespace tolvane::backup {

struct BackupCreated {
  std::filesystem::path path;  // the published archive
  std::string archive_sha256;  // of the whole file
  std::uint64_t archive_size_bytes = 0;
  std::optional<std::int64_t> history_id;  // the backup_history row, once written
  BackupManifest manifest;                 // as read back from the archive
  // The sentences naming the attachments the archive lacks because their
  // files were gone (manifest.missing_attachments) and those it holds as they
  // were found, changed (manifest.changed_attachments), and the entries of the
  // attachments folder left out of it; empty when none were.
  std::string attachments_note;
  // The entries of the attachments folder left out of the archive: nothing in
  // the archive records them.
  std::vector<LeftOutEntry> left_out;
};

}  // namespace tolvane::backup
