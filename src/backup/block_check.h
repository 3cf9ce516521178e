#pragma once
// The whole-archive check of a large entry the payload writer has just
// written (written_entry.h): its blocks are read from the archive file and
// inflated side by side, each alone, while the calling thread hashes their
// bytes in order (piece_inflation.h, each block one piece).
//
//   auto checked = check_entry_blocks(archive_path, reader, written, manifest_file, threads);
//
// It proves what reading the entry from start to end proves. Each block must
// inflate alone from exactly its bytes, and every block but the last must end
// on a byte boundary between deflate blocks without ending the stream, and the
// last must end it: so a reader going through the whole stream at once meets
// each block as it is here (a reference back past a block's start fails its
// inflation). Together the blocks must span the entry's compressed size in the
// central directory, give its size and CRC-32, and the SHA-256 and size that
// the manifest records; the first bytes the ZIP reader gives of the entry must
// be those of its first block, so the blocks are read where the reader finds
// the entry.
//
// A block that does not inflate, or whose bytes differ from what the writer
// wrote, is Io "reading backup payload" with the entry name (as a damaged
// stream is when read through the ZIP reader); sizes or digests other than
// the central directory's or the manifest's are ChecksumMismatch with the
// entry name. Blocking.

#include <filesystem>

#include "backup/backup_error.h"
#include "backup/manifest.h"
#include "backup/written_entry.h"
#include "backup/zip_reader.h"

namespace tolvane::backup {

[[nodiscard]] BackupResult<void> check_entry_blocks(const std::filesystem::path& archive_path, const ZipReader& reader,
                                                    const WrittenEntry& entry, const BackupFileManifest& file,
                                                    unsigned threads);

}  // namespace tolvane::backup
