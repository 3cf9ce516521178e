#pragma once
// A raw deflate stream inflated piece by piece side by side, each piece
// alone, while the calling thread hashes and takes the bytes in order: the
// whole-archive check of a large entry (block_check.h) and the restore's
// unpacking of one (sync_flush_pieces.h) both read a stream this way.
//
//   auto inflated = inflate_pieces_in_order(threads, entry_size, next_piece, write_in_order);
//   if (!inflated) return Unexpected(inflated.error());  // a failure of `take`
//   if (!inflated->untrusted.empty()) ...                 // some piece is no piece of the stream
//   inflated->digest.sha256;                              // of every byte taken, in order
//
// It proves what inflating the stream from start to end proves, piece after
// piece. The first piece starts the stream. Each piece inflates alone from
// exactly its bytes, so nothing in it refers back past its start (zlib fails
// such a reference); each piece but the last ends on a byte boundary between
// deflate blocks without ending the stream, so the next one starts where a
// reader of the whole stream would meet a new block; the last ends the stream
// with its last byte. A reader of the whole stream therefore meets every
// piece as it inflated here, and their bytes in order are the stream's.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backup/backup_error.h"
#include "backup/digest.h"

namespace tolvane::backup {

struct InflatedPiece {
  std::vector<std::byte> data;
  std::uint32_t crc32 = 0;
  std::string failure;  // why it is no piece of the stream as the rules above ask
};

// Inflates `compressed` alone as one piece of a raw deflate stream, the last
// one when `last`, to at most `most_bytes`. Any thread.
[[nodiscard]] InflatedPiece inflate_piece(std::span<const std::byte> compressed, bool last, std::uint64_t most_bytes);

// Inflates one piece, on a worker.
using PieceJob = std::function<InflatedPiece()>;
// The job of the next piece in stream order, nothing after the last, or why
// the stream cannot be had in pieces. Called on the calling thread.
using NextPiece = std::function<Expected<std::optional<PieceJob>, std::string>()>;
// Takes the bytes of each piece in order, once they are counted and hashed;
// called on the calling thread.
using TakePiece = std::function<BackupResult<void>(std::span<const std::byte>)>;

struct InflatedStream {
  Digest digest;  // SHA-256 and size of the bytes taken
  std::uint32_t crc32 = 0;
  std::size_t pieces = 0;
  std::string untrusted;  // when not empty, the run stopped here and the digest is not set
};

// Runs the jobs of `next` on `threads` workers, a few per worker in flight
// (each piece's bytes are in memory until taken), and hands their bytes in
// order to `take`. A piece that fails, a failure of `next`, or more than
// `most_bytes` in all stops the run as untrusted: what was taken before it
// stays taken. A failure of `take` stops it and is the answer. Blocking; the
// workers are done when it returns.
[[nodiscard]] BackupResult<InflatedStream> inflate_pieces_in_order(unsigned threads, std::uint64_t most_bytes,
                                                                   const NextPiece& next, const TakePiece& take);

}  // namespace tolvane::backup
