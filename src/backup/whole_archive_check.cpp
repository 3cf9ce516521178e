#include "backup/whole_archive_check.h"

#include <future>

#include "backup/archive_verification.h"
#include "util/text.h"

namespace tolvane::backup {

BackupResult<ProvenArchive> prove_whole_archive(const std::filesystem::path& path, unsigned threads) {
  // The whole file's digest is taken while the entries are read back.
  auto file_digest = std::async(
      std::launch::async, [&] { return sha256_of_file(path, kNoLimit, path_text(path), "opening file for checksum"); });
  auto verified = open_verified_backup_archive(path);
  BackupResult<void> payload_verified =
      verified ? verify_archive_payload(path, verified->manifest, threads) : BackupResult<void>();
  auto digest = file_digest.get();
  if (!verified) return Unexpected(std::move(verified).error());
  if (!payload_verified) return Unexpected(std::move(payload_verified).error());
  if (!digest) return Unexpected(std::move(digest).error());
  return ProvenArchive{std::move(verified->manifest), std::move(*digest)};
}

}  // namespace tolvane::backup
