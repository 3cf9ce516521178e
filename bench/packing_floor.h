#pragma once
// The least the packing of a backup's payload can cost on this machine, as
// block-parallel gzip tools pack: every payload file read and given its
// SHA-256 (each archive entry's digest), deflated in blocks by several workers
// at once exactly as the backup deflates (level 6, 1 MiB blocks each on its
// own, ended with a sync flush, the last with a finish, each with its CRC-32),
// the blocks written in order into one file, that file flushed to the disk and
// read back once for its own SHA-256 (the archive's digest). No ZIP headers,
// manifest or checks of the archive's entries.
//
//   PackedPayload packed = pack_payload(files, out, threads);
//   packed.archive_bytes;  // close to what the backup's archive holds

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tolvane::bench {

struct PackedFile {
  std::string sha256;
  std::uint32_t crc32 = 0;
};

struct PackedPayload {
  std::uint64_t input_bytes = 0;
  std::uint64_t archive_bytes = 0;
  std::vector<PackedFile> files;  // in the order given
  std::string archive_sha256;
};

// Packs `files` into `output` (replacing it) with `threads` deflating workers
// beside one thread that hashes the files; the calling thread writes, syncs
// and reads back. Throws on failure.
PackedPayload pack_payload(const std::vector<std::filesystem::path>& files, const std::filesystem::path& output,
                           unsigned threads);

}  // namespace tolvane::bench
