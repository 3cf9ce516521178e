/*
 * Checks the bytes of a write-ahead log and reports its page size, salts, committed frame count
 * and the digests of committed copies of page 1. A bad header gives no result, while a bad frame
 * only ends the reading, and what was committed before it still counts. One running checksum goes
 * from the header through the frames, so they can only be checked in order.
 */
#include "database/write_ahead_log.h"

#include <array>
#include <fstream>
#include <iterator>

#include "util/files.h"
#include "util/sha256.h"

namespace tolvane::database {
namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;
constexpr std::uint32_t kMagic = 0x377f0682;  // the low bit says the checksums' byte order
constexpr std::uint32_t kFormatVersion = 3007000;

std::uint32_t big_endian_word(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

std::uint32_t little_endian_word(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i > 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i - 1]);
  return value;
}

// SQLite's running checksum over `bytes` (a multiple of 8 long), continued from `sum`.
void add_to_checksum(std::array<std::uint32_t, 2>& sum, std::string_view bytes, bool big_endian) {
  for (std::size_t offset = 0; offset + 8 <= bytes.size(); offset += 8) {
    const std::uint32_t first = big_endian ? big_endian_word(bytes, offset) : little_endian_word(bytes, offset);
    const std::uint32_t second = big_endian ? big_endian_word(bytes, offset + 4) : little_endian_word(bytes, offset + 4);
    // The second sum takes in the first one just updated, so the order of these two lines matters:
    // from {0, 0}, the words 1 and 2 give {1, 3}, and the same words again give {5, 10}.
    sum[0] += first + sum[1];
    sum[1] += second + sum[0];
  }
}

// The stored sums are read as big-endian whichever byte order the magic number sets for the words
// summed.
bool checksum_is(const std::array<std::uint32_t, 2>& sum, std::string_view bytes, std::size_t offset) {
  return sum[0] == big_endian_word(bytes, offset) && sum[1] == big_endian_word(bytes, offset + 4);
}

// The last test leaves only powers of two: 1000 & 999 is 992, so 1000 is refused.
bool valid_page_size(std::uint32_t size) { return size >= 512 && size <= 65'536 && (size & (size - 1)) == 0; }

}  // namespace

std::optional<WriteAheadLog> parse_write_ahead_log(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  const std::uint32_t magic = big_endian_word(bytes, 0);
  if ((magic & ~1U) != kMagic || big_endian_word(bytes, 4) != kFormatVersion) return std::nullopt;
  const bool big_endian = (magic & 1U) != 0;
  std::array<std::uint32_t, 2> sum{0, 0};
  add_to_checksum(sum, bytes.substr(0, 24), big_endian);
  if (!checksum_is(sum, bytes, 24)) return std::nullopt;
  WriteAheadLog log;
  log.page_size = big_endian_word(bytes, 8);
  if (!valid_page_size(log.page_size)) return std::nullopt;
  log.salts = {big_endian_word(bytes, 16), big_endian_word(bytes, 20)};

  std::vector<std::string> digests;  // of the frames read so far, committed or not
  std::size_t frames = 0;
  // With 4096-byte pages a frame takes 4120 bytes, so frames start at 32, 4152 and so on; an
  // incomplete one at the end is not read.
  for (std::size_t offset = kHeaderBytes; offset + kFrameHeaderBytes + log.page_size <= bytes.size();
       offset += kFrameHeaderBytes + log.page_size) {
    const std::string_view frame = bytes.substr(offset, kFrameHeaderBytes);
    const std::string_view page = bytes.substr(offset + kFrameHeaderBytes, log.page_size);
    const std::uint32_t page_number = big_endian_word(frame, 0);
    if (page_number == 0 || big_endian_word(frame, 8) != log.salts.first ||
        big_endian_word(frame, 12) != log.salts.second)
      break;
    // Only the first 8 bytes of the frame header are summed: the salts were compared above, and
    // the last 8 bytes hold the expected sum.
    add_to_checksum(sum, frame.substr(0, 8), big_endian);
    add_to_checksum(sum, page, big_endian);
    if (!checksum_is(sum, frame, 16)) break;
    ++frames;
    if (page_number == 1) digests.push_back(sha256_hex_of_bytes(page));
    // A frame that gives the file's size after it ends a transaction.
    if (big_endian_word(frame, 4) != 0) {
      // Both results move forward only at a commit: if frame 2 commits and frame 3 does not, the
      // count stays 2 and a page 1 in frame 3 leaves no digest.
      log.committed_frames = frames;
      log.first_page_digests = digests;
    }
  }
  return log;
}

std::optional<WriteAheadLog> read_write_ahead_log(const std::filesystem::path& log_file) {
  std::ifstream in(log_file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return parse_write_ahead_log(bytes);
}

std::optional<WriteAheadLogSalts> read_write_ahead_log_salts(const std::filesystem::path& log_file) {
  const auto header = read_regular_file_start(log_file, kHeaderBytes);
  if (!header) return std::nullopt;
  // With the header alone there is no room for a frame, so this runs just the header checks.
  const auto log = parse_write_ahead_log(*header);
  if (!log) return std::nullopt;
  return log->salts;
}

}  // namespace tolvane::database
