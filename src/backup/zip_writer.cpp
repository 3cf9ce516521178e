/*
 * Builds a ZIP archive front to back on a file descriptor, going back only to fill in local
 * headers. begin_entry writes a header with zero CRC-32 and sizes, write_compressed appends data
 * behind it, end_entry overwrites the header with the final values, and finish turns the
 * remembered entries into the central directory and end records. offset_ is where the next append
 * goes, and entry_open_ holds callers to that order.
 */
#include "backup/zip_writer.h"

#include <unistd.h>

#include <cerrno>
#include <limits>

#include "backup/backup_error.h"

namespace tolvane::backup {
namespace {

// Written low byte first, so 0x04034b50 stands in the file as 50 4B 03 04, the letters PK followed
// by 3 and 4.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndOfCentralDirectorySignature = 0x06054b50;
constexpr std::uint32_t kZip64EndOfCentralDirectorySignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;

constexpr std::uint16_t kVersionZip64 = 45;                             // 4.5: ZIP64 extensions
constexpr std::uint16_t kVersionMadeByUnix = (3 << 8) | kVersionZip64;  // host system 3
constexpr std::uint16_t kFlagUtf8Name = 1 << 11;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kDosTime = 0;       // 00:00:00
// Year since 1980 from bit 9 up, month from bit 5, day in the low five bits: (0 << 9) | (1 << 5) |
// 1 = 0x0021.
constexpr std::uint16_t kDosDate = 0x0021;  // 1980-01-01
// The Unix mode sits in the upper half of the external attributes: 0100600 is 0x8180, so the field
// holds 0x81800000.
constexpr std::uint32_t kUnixRegularFile0600 = 0100600u << 16;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
// A field holding its marker sends the reader to the ZIP64 data, so a real value equal to the
// marker must move there too; hence the >= tests in finish.
constexpr std::uint32_t kUse32BitMarker = 0xFFFFFFFF;
constexpr std::uint16_t kUse16BitMarker = 0xFFFF;

// Little-endian fields appended to a header under construction.
class Header {
 public:
  Header& u16(std::uint16_t value) {
    for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<std::byte>(value >> (8 * i)));
    return *this;
  }
  Header& u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::byte>(value >> (8 * i)));
    return *this;
  }
  Header& u64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::byte>(value >> (8 * i)));
    return *this;
  }
  Header& text(std::string_view value) {
    for (const char c : value) bytes_.push_back(static_cast<std::byte>(c));
    return *this;
  }
  // The span points into this object's vector, so it is valid only until the next field is
  // appended or the Header is destroyed.
  std::span<const std::byte> bytes() const { return bytes_; }

 private:
  std::vector<std::byte> bytes_;
};

// Writes all of `bytes` at `offset` (the file's own position is not used).
Expected<void, std::error_code> write_at(int fd, std::span<const std::byte> bytes, std::uint64_t offset) {
  // pwrite may take fewer bytes than asked: if 60 of 100 bytes at offset 40 are written, the next
  // round writes 40 bytes at offset 100. An empty span succeeds without a write.
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return Unexpected(last_system_error());
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
  return {};
}

bool fits_16(std::size_t value) { return value <= std::numeric_limits<std::uint16_t>::max(); }

// The local header with the entry's final values: the 32-bit sizes say
// "see the ZIP64 field", which holds both sizes.
Header local_header(std::string_view name, std::uint32_t crc32, std::uint64_t compressed, std::uint64_t uncompressed) {
  // The length depends on the name alone: 30 fixed bytes, the name, 20 bytes of extra field.
  // "manifest.json" gives 63 bytes in begin_entry and again in end_entry, so the rewrite covers
  // the first header exactly and leaves the data behind it untouched.
  Header header;
  header.u32(kLocalHeaderSignature)
      .u16(kVersionZip64)
      .u16(kFlagUtf8Name)
      .u16(kMethodDeflate)
      .u16(kDosTime)
      .u16(kDosDate)
      .u32(crc32)
      .u32(kUse32BitMarker)
      .u32(kUse32BitMarker)
      .u16(static_cast<std::uint16_t>(name.size()))
      .u16(20)
      .text(name)
      .u16(kZip64ExtraId)
      .u16(16)
      .u64(uncompressed)
      .u64(compressed);
  return header;
}

}  // namespace

Expected<void, std::error_code> ZipWriter::append(std::span<const std::byte> bytes) {
  auto written = write_at(fd_, bytes, offset_);
  if (written) offset_ += bytes.size();
  return written;
}

Expected<void, std::error_code> ZipWriter::begin_entry(std::string_view name) {
  if (entry_open_ || name.empty() || !fits_16(name.size()))
    return Unexpected(std::make_error_code(std::errc::invalid_argument));
  // Taken before append moves offset_ past the header: end_entry writes back to this place and the
  // central directory points to it.
  entries_.push_back(Entry{std::string(name), offset_});
  entry_open_ = true;
  return append(local_header(name, 0, 0, 0).bytes());
}

Expected<void, std::error_code> ZipWriter::write_compressed(std::span<const std::byte> bytes) {
  if (!entry_open_) return Unexpected(std::make_error_code(std::errc::invalid_argument));
  return append(bytes);
}

Expected<void, std::error_code> ZipWriter::end_entry(std::uint32_t crc32, std::uint64_t compressed_size,
                                                     std::uint64_t uncompressed_size) {
  if (!entry_open_) return Unexpected(std::make_error_code(std::errc::invalid_argument));
  Entry& entry = entries_.back();
  entry_open_ = false;
  entry.crc32 = crc32;
  entry.compressed_size = compressed_size;
  entry.uncompressed_size = uncompressed_size;
  // Goes through write_at rather than append, so offset_ stays at the end of the data, where the
  // next entry starts.
  return write_at(fd_, local_header(entry.name, crc32, compressed_size, uncompressed_size).bytes(),
                  entry.local_header_offset);
}

Expected<void, std::error_code> ZipWriter::finish() {
  if (entry_open_) return Unexpected(std::make_error_code(std::errc::invalid_argument));
  const std::uint64_t directory_offset = offset_;
  Header directory;
  for (const Entry& entry : entries_) {
    // Both sizes sit in the ZIP64 field whatever their value, but the offset joins them only when
    // 32 bits cannot hold it. The field's data then grows from 16 to 24 bytes, and the extra
    // length, which also counts the 4 bytes of id and size, from 20 to 28.
    const bool offset_is_large = entry.local_header_offset >= kUse32BitMarker;
    directory.u32(kCentralHeaderSignature)
        .u16(kVersionMadeByUnix)
        .u16(kVersionZip64)
        .u16(kFlagUtf8Name)
        .u16(kMethodDeflate)
        .u16(kDosTime)
        .u16(kDosDate)
        .u32(entry.crc32)
        .u32(kUse32BitMarker)
        .u32(kUse32BitMarker)
        .u16(static_cast<std::uint16_t>(entry.name.size()))
        .u16(offset_is_large ? 28 : 20)
        .u16(0)  // comment
        .u16(0)  // disk number
        .u16(0)  // internal attributes
        .u32(kUnixRegularFile0600)
        .u32(offset_is_large ? kUse32BitMarker : static_cast<std::uint32_t>(entry.local_header_offset))
        .text(entry.name)
        .u16(kZip64ExtraId)
        .u16(offset_is_large ? 24 : 16)
        .u64(entry.uncompressed_size)
        .u64(entry.compressed_size);
    if (offset_is_large) directory.u64(entry.local_header_offset);
  }
  if (auto written = append(directory.bytes()); !written) return written;

  const std::uint64_t directory_size = offset_ - directory_offset;
  const std::uint64_t count = entries_.size();
  // 65,534 entries still fit the plain end record; 65,535 is the marker itself and needs the ZIP64
  // one. With no entries the archive is just the 22-byte end record.
  const bool needs_zip64_end =
      count >= kUse16BitMarker || directory_offset >= kUse32BitMarker || directory_size >= kUse32BitMarker;
  Header end;
  if (needs_zip64_end) {
    const std::uint64_t zip64_end_offset = offset_;
    // The record is 56 bytes long; its size field leaves out the signature and itself, 12 bytes,
    // which gives 44.
    end.u32(kZip64EndOfCentralDirectorySignature)
        .u64(44)  // the size of the rest of this record
        .u16(kVersionMadeByUnix)
        .u16(kVersionZip64)
        .u32(0)
        .u32(0)
        .u64(count)
        .u64(count)
        .u64(directory_size)
        .u64(directory_offset)
        .u32(kZip64LocatorSignature)
        .u32(0)
        .u64(zip64_end_offset)
        .u32(1);
  }
  const auto count16 = static_cast<std::uint16_t>(needs_zip64_end ? kUse16BitMarker : count);
  end.u32(kEndOfCentralDirectorySignature)
      .u16(0)
      .u16(0)
      .u16(count16)
      .u16(count16)
      .u32(needs_zip64_end ? kUse32BitMarker : static_cast<std::uint32_t>(directory_size))
      .u32(needs_zip64_end ? kUse32BitMarker : static_cast<std::uint32_t>(directory_offset))
      .u16(0);
  return append(end.bytes());
}

}  // namespace tolvane::backup
