#pragma once
// Proving that a file is a well-formed Tolvane backup before a byte of it is
// trusted: a bounded number of entries, each a plain file with a portable
// name and a bounded size, no name twice (also not in another letter case),
// a manifest whose SHA-256 matches "manifest.sha256", and a manifest whose
// constants, roles, paths, sizes and file list agree with the format and with
// the ZIP's own entries.
//
//   auto verified = open_verified_backup_archive(path);
//   if (!verified) return Unexpected(verified.error());  // nothing was written
//   for (const auto& file : verified->manifest.files) ...  // exactly the ZIP's payload
//
// Only the central directory and the two manifest entries are read; payload
// entries are hashed later, while they are extracted or re-read. Runs inside
// the backup operation lock; one thread per opened archive.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "backup/backup_error.h"
#include "backup/digest.h"
#include "backup/manifest.h"
#include "backup/zip_reader.h"

namespace tolvane::backup {

inline constexpr std::uint64_t kMostArchiveEntries = 100'005;
inline constexpr std::uint64_t kLargestChecksumEntryBytes = 256;

struct VerifiedArchive {
  ZipReader archive;
  BackupManifest manifest;
};

// Runs every check in order and stops at the first failure (see the
// definition for the order and the texts).
[[nodiscard]] BackupResult<VerifiedArchive> open_verified_backup_archive(const std::filesystem::path& path);

// The whole content of the entry named `name`: Zip when there is none,
// EntryTooLarge above `limit`, InvalidArchive "ZIP entry {} size is
// inconsistent" when its stream and its central-directory size disagree.
[[nodiscard]] BackupResult<std::string> read_zip_entry_verified(const ZipReader& archive, std::string_view name,
                                                                std::uint64_t limit);

// The digest named by a "manifest.sha256" entry: two tokens separated by
// Unicode white space, 64 lower-case hexadecimal digits and "manifest.json".
[[nodiscard]] BackupResult<std::string> parse_manifest_checksum(std::string_view bytes);

// The manifest's constants, roles, paths, sizes and file list against the
// format and against the entries of `archive`; each attachment it lists as
// missing is a portable path named once, by no archived file either, and
// each it lists as changed an archived attachment named once.
[[nodiscard]] BackupResult<void> validate_backup_manifest(const BackupManifest& manifest, const ZipReader& archive);

// Re-reads every payload entry of the archive at `path` on up to `threads`
// threads and holds its size and SHA-256 against the manifest: a difference
// is ChecksumMismatch with the entry's path (the first in manifest order).
[[nodiscard]] BackupResult<void> verify_archive_payload(const std::filesystem::path& path,
                                                        const BackupManifest& manifest, unsigned threads);

// Streams the entry at `index` (named `name`) through `sink`, hashing it:
// Zip when it cannot be opened, EntryTooLarge past `limit`, Io "reading
// backup payload" with the name for a damaged stream or a CRC-32 mismatch.
[[nodiscard]] BackupResult<Digest> stream_zip_entry(const ZipReader& archive, std::uint64_t index,
                                                    std::string_view name, std::uint64_t limit,
                                                    const BlockSink& sink = {});

}  // namespace tolvane::backup
