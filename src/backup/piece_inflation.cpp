#include "backup/piece_inflation.h"

#include <zlib.h>

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <climits>
#include <deque>
#include <future>

#include "util/sha256.h"

namespace tolvane::backup {
namespace {

constexpr int kRawInflateWindowBits = -15;
// What zlib's data_type holds at a byte boundary between two deflate blocks of
// a stream that goes on: no bits left over, not in the last block, waiting for
// the next block's header. The bit of 128 alone: waiting for a block's
// header, with nothing of the blocks before still to be written out.
constexpr int kBetweenBlocks = 128;
constexpr int kWaitingForBlock = 128;
// Room for a piece's bytes to begin with; it doubles up to the piece's limit.
constexpr std::size_t kFirstOutputBytes = 256 * 1024;
constexpr std::size_t kPiecesInFlightPerWorker = 3;

}  // namespace

InflatedPiece inflate_piece(std::span<const std::byte> compressed, bool last, std::uint64_t most_bytes) {
  InflatedPiece out;
  most_bytes = std::min<std::uint64_t>(most_bytes, UINT_MAX);
  if (compressed.size() > UINT_MAX) {
    out.failure = "a piece of the entry is too large to inflate at once";
    return out;
  }
  z_stream stream{};
  if (inflateInit2(&stream, kRawInflateWindowBits) != Z_OK) {
    out.failure = "inflate could not start";
    return out;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  out.data.resize(std::min<std::uint64_t>(most_bytes, std::max(kFirstOutputBytes, 4 * compressed.size())));
  // zlib refuses a null output buffer, even to write nothing into.
  std::byte nothing{};
  const auto give_room = [&] {
    stream.next_out = reinterpret_cast<Bytef*>(out.data.empty() ? &nothing : out.data.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(out.data.size() - stream.total_out);
  };
  // Output that filled the room may still be waiting inside inflate.
  const auto output_waiting = [&] { return stream.avail_out == 0 && (stream.data_type & kWaitingForBlock) == 0; };
  give_room();
  int result = Z_OK;
  // Block by block, so that where the input runs out can be told; stopping
  // there, inflate has not yet looked past the last block for the stream's
  // end (nor taken the next block's header as begun).
  while (result == Z_OK && (stream.avail_in > 0 || output_waiting())) {
    // Without room it may still go on through what writes nothing (a flush's
    // empty block, a block's end); past the limit, it stops for want of room.
    const bool more_room = stream.avail_out == 0 && out.data.size() < most_bytes;
    if (more_room) {
      out.data.resize(std::min<std::uint64_t>(most_bytes, 2 * out.data.size()));
      give_room();
    }
    result = inflate(&stream, Z_BLOCK);
    if (result == Z_BUF_ERROR && stream.avail_out == 0 && out.data.size() < most_bytes) result = Z_OK;
  }
  if (last && result == Z_OK) result = inflate(&stream, Z_FINISH);
  const bool whole = stream.avail_in == 0;
  const bool ended_right = last ? result == Z_STREAM_END : result == Z_OK && stream.data_type == kBetweenBlocks;
  if (!whole || !ended_right)
    out.failure = stream.msg != nullptr ? stream.msg : "a piece of the entry does not inflate alone";
  out.data.resize(stream.total_out);
  inflateEnd(&stream);
  out.crc32 = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(out.data.data()), out.data.size()));
  return out;
}

BackupResult<InflatedStream> inflate_pieces_in_order(unsigned threads, std::uint64_t most_bytes, const NextPiece& next,
                                                     const TakePiece& take) {
  threads = std::max(threads, 1u);
  InflatedStream stream;
  const auto untrusted = [&stream](std::string why) {
    stream.untrusted = std::move(why);
    return stream;
  };
  std::deque<std::future<InflatedPiece>> in_flight;
  // Declared after the futures, so its workers are done (or their jobs
  // dropped) before those go.
  asio::thread_pool workers(threads);
  Sha256 digest;
  bool more = true;
  for (;;) {
    while (more && in_flight.size() < kPiecesInFlightPerWorker * threads) {
      auto job = next();
      if (!job) return untrusted(std::move(job).error());
      if (!*job) {
        more = false;
        break;
      }
      std::packaged_task<InflatedPiece()> task(std::move(**job));
      in_flight.push_back(task.get_future());
      asio::post(workers, std::move(task));
    }
    if (in_flight.empty()) break;
    InflatedPiece piece = in_flight.front().get();
    in_flight.pop_front();
    if (!piece.failure.empty()) return untrusted(std::move(piece.failure));
    if (piece.data.size() > most_bytes - stream.digest.size) return untrusted("the entry inflates past its size");
    digest.update(piece.data);
    stream.crc32 =
        static_cast<std::uint32_t>(crc32_combine(stream.crc32, piece.crc32, static_cast<z_off_t>(piece.data.size())));
    stream.digest.size += piece.data.size();
    ++stream.pieces;
    if (auto taken = take(piece.data); !taken) return Unexpected(std::move(taken).error());
  }
  stream.digest.sha256 = digest.finish_hex();
  return stream;
}

}  // namespace tolvane::backup
