#pragma once
// Where the payload writer put an entry's deflate stream in the archive, and
// the blocks it is made of. Each block was deflated alone (no reference
// reaches back before its start) and ends on a byte boundary between deflate
// blocks, so each inflates by itself: the whole-archive check inflates a large
// entry's blocks side by side (block_check.h), and a restore, which knows no
// offsets, finds them again by their sync flushes (sync_flush_pieces.h).

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::backup {

struct DeflateBlock {
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
};

struct WrittenEntry {
  std::string name;
  std::uint64_t data_offset = 0;  // of the first block in the archive file
  std::vector<DeflateBlock> blocks;
};

}  // namespace tolvane::backup
