#pragma once
// The least a backup's compression can cost on this machine: the payload
// files deflated at level 6 by every core at once, as block-parallel gzip
// tools do, the blocks written in order into one file, and that file read back
// once. No ZIP structure, hashing, checks or syncing: only what any archive of
// the same bytes at the same level must do.
//
//   DeflateFloor floor = deflate_with_every_core(files, out, std::thread::hardware_concurrency());
//   floor.compressed_bytes;  // close to what the backup's archive holds

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tolvane::bench {

struct DeflateFloor {
  std::uint64_t input_bytes = 0;
  std::uint64_t compressed_bytes = 0;
};

// Each file is its own deflate stream of 1 MiB blocks, each block primed with
// the 32 KiB before it and ended with a sync flush (the last with a finish);
// `threads` workers read and deflate the blocks, the calling thread writes
// them to `output` in order, then reads `output` back. Throws on failure.
DeflateFloor deflate_with_every_core(const std::vector<std::filesystem::path>& files,
                                     const std::filesystem::path& output, unsigned threads);

}  // namespace tolvane::bench
