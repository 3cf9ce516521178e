/*
 * Checks one written entry from two sides: through the ZIP reader for its directory record and
 * first bytes, and straight from the archive file by the offset and block sizes recorded at
 * writing. check_entry_blocks compares the compressed sizes first, then hands out one inflation
 * job per block. The jobs share one descriptor and read by position, so their order does not
 * matter. The ordered result gives a single size, CRC-32 and SHA-256, which are compared last.
 */
#include "backup/block_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "backup/piece_inflation.h"
#include "util/file_descriptor.h"

namespace tolvane::backup {
namespace {

// How much of the entry the ZIP reader is asked for, to find the blocks where it finds the entry.
constexpr std::size_t kFirstBytesCompared = 64 * 1024;

// Fills the whole of `into` and answers with an empty string, or with the text of what failed.
// pread leaves the descriptor's file position alone, which lets several jobs use the same
// descriptor at once.
std::string read_at(int fd, std::vector<std::byte>& into, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t got = ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return last_system_error().message();
    // pread gives 0 at the end of the file; without this exit the loop would ask for the missing
    // bytes forever.
    if (got == 0) return "the archive ends inside the entry";
    done += static_cast<std::size_t>(got);
  }
  return {};
}

// Reads the block at `offset` and inflates it alone, to exactly the size the
// writer recorded.
InflatedPiece inflate_block(int fd, std::uint64_t offset, const DeflateBlock& block, bool last) {
  std::vector<std::byte> compressed(block.compressed_size);
  if (std::string failure = read_at(fd, compressed, offset); !failure.empty()) return {{}, 0, std::move(failure)};
  InflatedPiece piece = inflate_piece(compressed, last, block.uncompressed_size);
  // A failure already reported by the inflation keeps its own text; the size is judged only when
  // there is none.
  if (piece.failure.empty() && piece.data.size() != block.uncompressed_size)
    piece.failure = "a block of the entry does not inflate as written";
  return piece;
}

// The first bytes of the entry as the ZIP reader gives them.
BackupResult<std::vector<std::byte>> first_bytes(const ZipReader& reader, std::uint64_t index, const std::string& name,
                                                 std::uint64_t size) {
  auto stream = reader.open_entry(index);
  if (!stream) return Unexpected(std::move(stream).error());
  // An entry of 1,000 bytes asks for 1,000, one of 1 MiB for 65,536.
  std::vector<std::byte> bytes(std::min<std::uint64_t>(size, kFirstBytesCompared));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    auto got = stream->read(std::span(bytes).subspan(filled));
    if (!got) return io_failure("reading backup payload", name, got.error());
    if (*got == 0) break;
    filled += *got;
  }
  // A stream that ends early leaves `filled` below the buffer size; the unread tail is cut off so
  // that it is not compared as data.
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
  // Blocks of 40,000 and 25,000 bytes need a directory entry of 65,000 compressed bytes. An entry
  // without blocks has nothing to check and counts as a mismatch.
  if (entry.blocks.empty() || compressed != info->compressed_size) return mismatch();
  auto expected_start = first_bytes(reader, *index, entry.name, info->size);
  if (!expected_start) return Unexpected(std::move(expected_start).error());

  FileDescriptor archive(::open(archive_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!archive.valid()) return io_failure("reopening staged backup", archive_path, last_system_error());
  std::uint64_t offset = entry.data_offset;
  std::size_t next = 0;
  const NextPiece next_block = [&]() -> Expected<std::optional<PieceJob>, std::string> {
    if (next == entry.blocks.size()) return std::nullopt;
    const DeflateBlock& block = entry.blocks[next];
    // The job captures the offset, the block and the last flag by value, because `offset` and
    // `next` move on below before the job need have run. With data at 100 and blocks of 40 and 25
    // bytes, the jobs read at 100 and 140.
    PieceJob job = [fd = archive.get(), offset, block, last = next + 1 == entry.blocks.size()] {
      return inflate_block(fd, offset, block, last);
    };
    offset += block.compressed_size;
    ++next;
    return job;
  };
  bool first = true;
  const TakePiece compare_start = [&](std::span<const std::byte> bytes) -> BackupResult<void> {
    if (!std::exchange(first, false)) return {};
    // Only the first piece gets this far. ranges::equal also compares lengths, so a first piece
    // shorter than the expected start is a mismatch.
    if (!std::ranges::equal(*expected_start, bytes.first(std::min(bytes.size(), expected_start->size()))))
      return mismatch();
    return {};
  };
  // The workers are done before the file closes.
  auto inflated = inflate_pieces_in_order(threads, kNoLimit, next_block, compare_start);
  if (!inflated) return Unexpected(std::move(inflated).error());
  // Tested before the totals, so a damaged block is told as a read error and not as a checksum
  // mismatch.
  if (!inflated->untrusted.empty()) return io_failure("reading backup payload", entry.name, inflated->untrusted);
  if (inflated->digest.size != info->size || inflated->crc32 != info->crc32 ||
      inflated->digest.size != file.size_bytes || inflated->digest.sha256 != file.sha256)
    return mismatch();
  return {};
}

}  // namespace tolvane::backup
