#pragma once
// A raw deflate stream of unknown make, read in order, cut where it looks
// sync-flushed and inflated in pieces side by side (piece_inflation.h). The
// restore unpacks a large entry this way: the payload writer ends every block
// of an entry with a sync flush, whose empty stored block ends in the bytes
// 00 00 FF FF on a byte boundary, and the next block begins right after them.
//
//   auto inflated = inflate_sync_flushed_stream(read_compressed, threads, entry.size, write_in_order);
//   if (!inflated) return Unexpected(inflated.error());    // a failure of the writing
//   if (inflated->untrusted.empty()) ...                   // every piece proved itself
//
// The cuts are guesses, and the pieces prove them. Four such bytes that are
// only data, a stream whose blocks refer back across a flush, or one that is
// never flushed, leave a piece that does not inflate alone or does not end
// where the next begins, and the stream is untrusted: nothing of it past the
// bytes already taken is taken, and the caller reads it from start to end.
// Each piece holds at most a few MiB, compressed and inflated.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "backup/backup_error.h"
#include "backup/digest.h"
#include "backup/piece_inflation.h"

namespace tolvane::backup {

// Cuts a stream handed in any slices into pieces, each ending right after a
// sync-flush marker: the first marker at least 256 KiB into the piece, or its
// second marker, whichever comes first.
class SyncFlushCutter {
 public:
  void append(std::span<const std::byte> bytes);
  // The next piece a cut has closed, in stream order.
  [[nodiscard]] std::optional<std::vector<std::byte>> take_piece();
  // At the stream's end: what no cut has closed, the last piece.
  [[nodiscard]] std::vector<std::byte> take_rest();
  // Bytes that no cut has closed yet.
  [[nodiscard]] std::size_t held() const { return held_.size(); }

 private:
  std::vector<std::byte> held_;
  std::size_t searched_ = 0;  // no marker starts in held_ before this
  std::size_t markers_ = 0;   // in held_
  std::vector<std::vector<std::byte>> closed_;
  std::size_t next_closed_ = 0;
};

// Reads the stream through `read` to its end, cutting and inflating it on
// `threads` workers, and hands its bytes in order to `take`; see
// inflate_pieces_in_order for `most_bytes` and the answer. A failure of `read`
// or a stretch of 4 MiB without a marker makes it untrusted.
[[nodiscard]] BackupResult<InflatedStream> inflate_sync_flushed_stream(const BlockReader& read, unsigned threads,
                                                                       std::uint64_t most_bytes, const TakePiece& take);

}  // namespace tolvane::backup
