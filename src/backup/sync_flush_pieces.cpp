/*
 * Splits a compressed stream at its sync-flush markers and supplies the pieces as jobs that
 * inflate independently. The reading loop fills a SyncFlushCutter, which queues each closed piece,
 * and inflate_pieces_in_order pulls jobs from that loop through `next`. Closed pieces are handed
 * out before more input is read, which keeps them in stream order and limits what waits in memory.
 */
#include "backup/sync_flush_pieces.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace tolvane::backup {
namespace {

constexpr std::array<std::byte, 4> kSyncFlushMarker{std::byte{0x00}, std::byte{0x00}, std::byte{0xFF}, std::byte{0xFF}};
constexpr std::size_t kPieceBytes = 256 * 1024;
constexpr std::size_t kPieceMarkers = 2;
// The payload writer flushes every MiB it reads, so its pieces inflate to a
// few MiB at most; a piece past these is of another make, and untrusted.
constexpr std::size_t kMostPieceBytes = 4 * 1024 * 1024;
constexpr std::uint64_t kMostPieceOutput = 8 * 1024 * 1024;
constexpr std::size_t kReadBytes = 256 * 1024;

// The job owns its piece, so it does not depend on the cutter or the read buffer, which go on
// changing.
PieceJob inflate_job(std::vector<std::byte> piece, bool last) {
  return [piece = std::move(piece), last] { return inflate_piece(piece, last, kMostPieceOutput); };
}

}  // namespace

void SyncFlushCutter::append(std::span<const std::byte> bytes) {
  held_.insert(held_.end(), bytes.begin(), bytes.end());
  for (;;) {
    const void* found =
        ::memmem(held_.data() + searched_, held_.size() - searched_, kSyncFlushMarker.data(), kSyncFlushMarker.size());
    if (found == nullptr) {
      // A marker may begin in the last three bytes and end in the next slice.
      searched_ = std::max(searched_, held_.size() - std::min(held_.size(), kSyncFlushMarker.size() - 1));
      return;
    }
    const auto end =
        static_cast<std::size_t>(static_cast<const std::byte*>(found) - held_.data()) + kSyncFlushMarker.size();
    searched_ = end;
    // Markers ending at 100 and 300 give one piece of 300 bytes: the first only raises the count
    // to 1. A first marker ending at 262144 or later closes the piece alone.
    if (++markers_ < kPieceMarkers && end < kPieceBytes) continue;
    closed_.emplace_back(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(end));
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(end));
    // The bytes after the cut now begin at 0 and have not been searched, so the loop goes on with
    // them.
    searched_ = 0;
    markers_ = 0;
  }
}

std::optional<std::vector<std::byte>> SyncFlushCutter::take_piece() {
  // Pieces are moved out by index, and the emptied slots are dropped together once the last has
  // been taken.
  if (next_closed_ == closed_.size()) {
    closed_.clear();
    next_closed_ = 0;
    return std::nullopt;
  }
  return std::move(closed_[next_closed_++]);
}

std::vector<std::byte> SyncFlushCutter::take_rest() {
  searched_ = 0;
  markers_ = 0;
  return std::exchange(held_, {});
}

BackupResult<InflatedStream> inflate_sync_flushed_stream(const BlockReader& read, unsigned threads,
                                                         std::uint64_t most_bytes, const TakePiece& take) {
  SyncFlushCutter cutter;
  std::vector<std::byte> buffer(kReadBytes);
  bool ended = false;
  const NextPiece next = [&]() -> Expected<std::optional<PieceJob>, std::string> {
    for (;;) {
      if (auto piece = cutter.take_piece()) return inflate_job(std::move(*piece), false);
      if (ended) return std::nullopt;
      if (cutter.held() > kMostPieceBytes) return Unexpected(std::string("no sync flush where the entry could be cut"));
      auto got = read(buffer);
      if (!got) return Unexpected(std::move(got).error());
      if (*got == 0) {
        // Set before the rest goes out, so the next call answers nullopt. The rest is handed over
        // as the last piece even when a cut fell exactly at the stream's end and left it empty.
        ended = true;
        return inflate_job(cutter.take_rest(), true);
      }
      cutter.append(std::span<const std::byte>(buffer).first(*got));
    }
  };
  return inflate_pieces_in_order(threads, most_bytes, next, take);
}

}  // namespace tolvane::backup
