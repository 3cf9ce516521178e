#pragma once
// An archive file proven whole, as the writer proves each archive before it
// publishes it: every check of open_verified_backup_archive, every payload
// entry re-read against its size and SHA-256 in the manifest, and the digest
// of the whole file taken on the way.
//
//   auto proven = prove_whole_archive(path, default_compression_threads(), payload.written_entries());
//   if (!proven) return Unexpected(proven.error());
//   proven->manifest.kind;  // as the archive says
//   proven->file.sha256;    // the whole file's digest, for its history row
//
// An entry the writer says it wrote in many blocks (the database) is re-read
// block by block side by side (block_check.h), the others whole through the
// ZIP reader, several at once. Blocking; reads the file twice at once
// (payload and digest).

#include <filesystem>
#include <vector>

#include "backup/backup_error.h"
#include "backup/digest.h"
#include "backup/manifest.h"
#include "backup/written_entry.h"

namespace tolvane::backup {

struct ProvenArchive {
  BackupManifest manifest;
  Digest file;
};

// The first failure of the archive's checks (see archive_verification.h),
// then of its payload, then of reading the whole file. `written` is what the
// writer says it wrote; an entry it does not name is read whole.
[[nodiscard]] BackupResult<ProvenArchive> prove_whole_archive(const std::filesystem::path& path, unsigned threads,
                                                              const std::vector<WrittenEntry>& written = {});

}  // namespace tolvane::backup
