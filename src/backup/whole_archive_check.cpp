#include "backup/whole_archive_check.h"

#include <future>
#include <map>

#include "backup/archive_verification.h"
#include "backup/block_check.h"
#include "util/text.h"

namespace tolvane::backup {
namespace {

// Below this many blocks an entry is read whole, beside others.
constexpr std::size_t kBlocksWorthSharing = 16;

// Each payload entry checked: those written in many blocks block by block, in
// manifest order, then the others whole, several at once.
BackupResult<void> verify_payload(const std::filesystem::path& path, const VerifiedArchive& verified, unsigned threads,
                                  const std::vector<WrittenEntry>& written) {
  std::map<std::string_view, const WrittenEntry*> in_blocks;
  for (const WrittenEntry& entry : written)
    if (entry.blocks.size() >= kBlocksWorthSharing) in_blocks[entry.name] = &entry;
  BackupManifest read_whole = verified.manifest;
  read_whole.files.clear();
  for (const BackupFileManifest& file : verified.manifest.files) {
    const auto found = in_blocks.find(file.path);
    if (found == in_blocks.end()) {
      read_whole.files.push_back(file);
    } else if (auto checked = check_entry_blocks(path, verified.archive, *found->second, file, threads); !checked) {
      return checked;
    }
  }
  return verify_archive_payload(path, read_whole, threads);
}

}  // namespace

BackupResult<ProvenArchive> prove_whole_archive(const std::filesystem::path& path, unsigned threads,
                                                const std::vector<WrittenEntry>& written) {
  // The whole file's digest is taken while the entries are read back.
  auto file_digest = std::async(
      std::launch::async, [&] { return sha256_of_file(path, kNoLimit, path_text(path), "opening file for checksum"); });
  auto verified = open_verified_backup_archive(path);
  BackupResult<void> payload_verified = verified ? verify_payload(path, *verified, threads, written) : BackupResult<void>();
  auto digest = file_digest.get();
  if (!verified) return Unexpected(std::move(verified).error());
  if (!payload_verified) return Unexpected(std::move(payload_verified).error());
  if (!digest) return Unexpected(std::move(digest).error());
  return ProvenArchive{std::move(verified->manifest), std::move(*digest)};
}

}  // namespace tolvane::backup
