// Fuzz target: an archive entry's compressed bytes cut where they look
// sync-flushed and inflated in pieces side by side, as restore unpacks a
// large entry. The first byte sets the sizes of the slices the stream is read
// in; the rest is the stream. Whatever the pieces take must be what zlib
// gives reading the stream from start to end, and a stream taken whole must be
// one zlib reads to its end with its last byte.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "backup/sync_flush_pieces.h"
#include "fuzz_check.h"

namespace {

constexpr std::uint64_t kMostBytes = 1 << 20;

struct WholeStream {
  std::vector<std::byte> bytes;  // what zlib gives before it stops, up to twice kMostBytes
  bool ended_at_last_byte = false;
};

WholeStream inflate_whole(std::span<const std::byte> compressed) {
  WholeStream whole;
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) return whole;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  int result = Z_BUF_ERROR;
  while (result == Z_BUF_ERROR && whole.bytes.size() < 2 * kMostBytes) {
    whole.bytes.resize(std::max<std::size_t>(64 * 1024, 2 * whole.bytes.size()));
    stream.next_out = reinterpret_cast<Bytef*>(whole.bytes.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(whole.bytes.size() - stream.total_out);
    result = inflate(&stream, Z_FINISH);
    if (result == Z_BUF_ERROR && stream.avail_out != 0) break;  // the input ran out first
  }
  whole.ended_at_last_byte = result == Z_STREAM_END && stream.avail_in == 0;
  whole.bytes.resize(stream.total_out);
  inflateEnd(&stream);
  return whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::backup;
  if (size == 0) return 0;
  const std::size_t slice = 1 + data[0] * 16;
  const std::span<const std::byte> compressed(reinterpret_cast<const std::byte*>(data) + 1, size - 1);
  std::size_t read = 0;
  std::vector<std::byte> taken;
  auto inflated = inflate_sync_flushed_stream(
      [&](std::span<std::byte> buffer) -> tolvane::Expected<std::size_t, std::string> {
        const std::size_t count = std::min({buffer.size(), slice, compressed.size() - read});
        std::copy_n(compressed.begin() + static_cast<std::ptrdiff_t>(read), count, buffer.begin());
        read += count;
        return count;
      },
      2, kMostBytes,
      [&](std::span<const std::byte> bytes) -> BackupResult<void> {
        taken.insert(taken.end(), bytes.begin(), bytes.end());
        return {};
      });
  tolvane::fuzz::require(inflated.has_value(), "taking the bytes in memory never fails");
  const WholeStream whole = inflate_whole(compressed);
  tolvane::fuzz::require(
      taken.size() <= whole.bytes.size() && std::equal(taken.begin(), taken.end(), whole.bytes.begin()),
      "the pieces take only what reading the stream from its start gives");
  if (inflated->untrusted.empty()) {
    tolvane::fuzz::require(whole.ended_at_last_byte && taken == whole.bytes,
                           "a stream taken whole in pieces is the whole stream");
    tolvane::fuzz::require(inflated->digest.size == taken.size(), "the size is that of the bytes taken");
  }
  return 0;
}
