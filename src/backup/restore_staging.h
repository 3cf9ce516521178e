#pragma once
// Unpacking a verified archive into a private staging folder in the data
// directory and examining what was unpacked, before anything live is touched:
// every manifest file extracted and proven against its size and SHA-256 while
// it is written, the staged database's attachment rows held against the
// archive, and the staged database checkpointed into a single file.
//
//   auto staged = extract_staged_payload(archive_path, verified.manifest, paths.data_directory);
//   staged->database;      // <data>/.tolvane-restore-stage-XXXXXX/tolvane.sqlite3
//   staged->attachments;   // <data>/.tolvane-restore-stage-XXXXXX/attachments
//   // the folder goes, with whatever is left in it, when `staged` ends
//
// No payload is held in memory whole: each entry streams to its file in
// blocks of 64 KiB and is flushed to stable storage. Entries are extracted on
// several threads, each with its own reader of the archive; a large one (the
// database) is inflated in pieces side by side when its stream allows
// (sync_flush_pieces.h), a few MiB per thread in memory.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_error.h"
#include "backup/manifest.h"
#include "backup/temporary_path.h"
#include "backup/zip_reader.h"

namespace tolvane::backup {

inline constexpr const char* kRestoreStagingPrefix = ".tolvane-restore-stage-";
inline constexpr const char* kStagedSettingsName = "restoration-settings.json";

// Told the bytes of each block written to a staged file, from any of the
// extracting threads.
using BytesWritten = std::function<void(std::uint64_t)>;

struct StagedPayload {
  TemporaryFolder folder;
  std::filesystem::path database;
  std::filesystem::path attachments;
};

// Creates the staging folder with its "attachments" folder and extracts
// every manifest file into it (see stage_target_path). A failure ends the
// extraction; the folder is removed with the result.
[[nodiscard]] BackupResult<StagedPayload> extract_staged_payload(const std::filesystem::path& archive_path,
                                                                 const BackupManifest& manifest,
                                                                 const std::filesystem::path& data_directory,
                                                                 unsigned threads,
                                                                 const BytesWritten& on_bytes_written = {});

// Where a manifest file goes: the database and the settings snapshot by their
// roles, an attachment below the staged attachments folder (its path must
// begin with "attachments/" and stay portable, else UnsafePath).
[[nodiscard]] BackupResult<std::filesystem::path> stage_target_path(const BackupFileManifest& file,
                                                                    const std::filesystem::path& staged_database,
                                                                    const std::filesystem::path& staged_attachments);

// Streams the entry of `file` into the new file `target`, proving its
// central-directory size, its byte count and its digest against the manifest.
// A large entry is inflated in pieces on `threads` workers when they prove
// themselves, else read from start to end; either way it fails as reading it
// from start to end fails, and each byte is told once.
[[nodiscard]] BackupResult<void> extract_zip_entry_to_file(const ZipReader& archive, const BackupFileManifest& file,
                                                           const std::filesystem::path& target, unsigned threads,
                                                           const BytesWritten& on_bytes_written = {});

// The rows a restore brings back other than as recorded, as the backup found
// them, each in relative_path order.
struct AttachmentsAsFound {
  std::vector<std::string> missing;  // restored without their files
  std::vector<std::string> changed;  // restored with the files as found
};

// Every `attachments` row of the staged database must name an archived file
// of the same size and digest, present in the staged attachments folder, or
// be one the manifest lists as missing when the backup was made: such rows
// are restored without their files. A row whose archived file differs from it
// is AttachmentMetadataMismatch, unless the manifest lists it as changed when
// the backup was made: it is restored with the file as found. Any other row
// without its file is MissingAttachment.
[[nodiscard]] BackupResult<AttachmentsAsFound> verify_staged_attachments(
    const std::filesystem::path& staged_database, const BackupManifest& manifest,
    const std::filesystem::path& staged_attachments);

// Checkpoints the staged database and removes its "-wal" and "-shm" files; a
// WAL that still holds data afterwards is InvalidArchive.
[[nodiscard]] BackupResult<void> checkpoint_staged_database(const std::filesystem::path& staged_database);

}  // namespace tolvane::backup
