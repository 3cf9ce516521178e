#include "backup/block_check.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <cerrno>
#include <deque>
#include <future>
#include <span>
#include <string>
#include <vector>

#include "util/file_descriptor.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

constexpr int kRawDeflateWindowBits = -15;
// How much of the entry the ZIP reader is asked for, to find the blocks where it finds the entry.
constexpr std::size_t kFirstBytesCompared = 64 * 1024;
// What zlib's data_type holds at a byte boundary between two deflate blocks of
// a stream that goes on: no bits left over, not in the last block, waiting for
// the next block's header.
constexpr int kBetweenBlocks = 128;

struct InflatedBlock {
  std::vector<std::byte> data;
  std::uint32_t crc32 = 0;
  std::string failure;  // why it is no block of the stream as written
};

std::string read_at(int fd, std::vector<std::byte>& into, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t got = ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return last_system_error().message();
    if (got == 0) return "the archive ends inside the entry";
    done += static_cast<std::size_t>(got);
  }
  return {};
}

// Reads the block at `offset` and inflates it alone, to at most the size the
// writer recorded.
InflatedBlock inflate_block(int fd, std::uint64_t offset, const DeflateBlock& block, bool last) {
  InflatedBlock out;
  std::vector<std::byte> compressed(block.compressed_size);
  if (out.failure = read_at(fd, compressed, offset); !out.failure.empty()) return out;
  out.data.resize(block.uncompressed_size);
  z_stream stream{};
  if (inflateInit2(&stream, kRawDeflateWindowBits) != Z_OK) {
    out.failure = "inflate could not start";
    return out;
  }
  stream.next_in = reinterpret_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  // zlib refuses a null output buffer, even to write nothing into.
  std::byte nothing{};
  stream.next_out = reinterpret_cast<Bytef*>(out.data.empty() ? &nothing : out.data.data());
  stream.avail_out = static_cast<uInt>(out.data.size());
  int result = Z_OK;
  // Block by block, so that where the input runs out can be told; stopping
  // there, inflate has not yet looked past the last block for the stream's end.
  while (result == Z_OK && stream.avail_in > 0) result = inflate(&stream, Z_BLOCK);
  if (last && result == Z_OK) result = inflate(&stream, Z_FINISH);
  const bool whole = stream.avail_in == 0 && stream.total_out == block.uncompressed_size;
  const bool ended_right = last ? result == Z_STREAM_END : result == Z_OK && stream.data_type == kBetweenBlocks;
  if (!whole || !ended_right)
    out.failure = stream.msg != nullptr ? stream.msg : "a block of the entry does not inflate as written";
  inflateEnd(&stream);
  out.crc32 = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(out.data.data()), out.data.size()));
  return out;
}

// The first bytes of the entry as the ZIP reader gives them.
BackupResult<std::vector<std::byte>> first_bytes(const ZipReader& reader, std::uint64_t index, const std::string& name,
                                                 std::uint64_t size) {
  auto stream = reader.open_entry(index);
  if (!stream) return Unexpected(std::move(stream).error());
  std::vector<std::byte> bytes(std::min<std::uint64_t>(size, kFirstBytesCompared));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    auto got = stream->read(std::span(bytes).subspan(filled));
    if (!got) return io_failure("reading backup payload", name, got.error());
    if (*got == 0) break;
    filled += *got;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

BackupResult<void> check_entry_blocks(const std::filesystem::path& archive_path, const ZipReader& reader,
                                      const WrittenEntry& entry, const BackupFileManifest& file, unsigned threads) {
  const auto mismatch = [&] { return backup_failure(BackupErrorKind::ChecksumMismatch, file.path); };
  auto index = reader.locate(entry.name);
  if (!index) return Unexpected(std::move(index).error());
  auto info = reader.entry(*index);
  if (!info) return Unexpected(std::move(info).error());
  std::uint64_t compressed = 0;
  for (const DeflateBlock& block : entry.blocks) compressed += block.compressed_size;
  if (entry.blocks.empty() || compressed != info->compressed_size) return mismatch();
  auto expected_start = first_bytes(reader, *index, entry.name, info->size);
  if (!expected_start) return Unexpected(std::move(expected_start).error());

  FileDescriptor archive(::open(archive_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!archive.valid()) return io_failure("reopening staged backup", archive_path, last_system_error());
  const int fd = archive.get();
  // Declared after the file, so its workers are done before it closes.
  asio::thread_pool workers(std::max(threads, 1u));
  const std::size_t most_in_flight = 3 * static_cast<std::size_t>(std::max(threads, 1u));
  std::deque<std::future<InflatedBlock>> in_flight;
  Sha256 digest;
  std::uint32_t crc32 = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = entry.data_offset;
  std::size_t next = 0;
  bool first = true;
  while (next < entry.blocks.size() || !in_flight.empty()) {
    while (next < entry.blocks.size() && in_flight.size() < most_in_flight) {
      std::packaged_task<InflatedBlock()> task(
          [fd, offset, block = entry.blocks[next], last = next + 1 == entry.blocks.size()] {
            return inflate_block(fd, offset, block, last);
          });
      in_flight.push_back(task.get_future());
      asio::post(workers, std::move(task));
      offset += entry.blocks[next].compressed_size;
      ++next;
    }
    InflatedBlock block = in_flight.front().get();
    in_flight.pop_front();
    if (!block.failure.empty()) return io_failure("reading backup payload", entry.name, block.failure);
    if (first) {
      first = false;
      const std::span<const std::byte> start(block.data);
      if (!std::ranges::equal(*expected_start, start.first(std::min(start.size(), expected_start->size()))))
        return mismatch();
    }
    digest.update(block.data);
    crc32 = static_cast<std::uint32_t>(crc32_combine(crc32, block.crc32, static_cast<z_off_t>(block.data.size())));
    size += block.data.size();
  }
  if (size != info->size || crc32 != info->crc32 || size != file.size_bytes || digest.finish_hex() != file.sha256)
    return mismatch();
  return {};
}

}  // namespace tolvane::backup
