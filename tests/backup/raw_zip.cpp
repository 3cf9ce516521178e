/*
 * Reads the headers of a ZIP file straight from its bytes, so that tests can see the fields as
 * they were written. Parsing starts from the end record at the back, follows it to the central
 * directory, and goes from each central header to its local one. Nothing is decompressed and no
 * checksum is compared. A number that would lie beyond the end of the bytes throws.
 */
#include "backup/raw_zip.h"

#include <stdexcept>
#include <utility>

namespace tolvane::backup::testing {
namespace {

std::uint64_t little_endian(const std::string& bytes, std::size_t at, int width) {
  if (at + static_cast<std::size_t>(width) > bytes.size()) throw std::runtime_error("ZIP field beyond the end");
  std::uint64_t value = 0;
  // Starts at the highest byte, so each shift makes room for the next lower one: the bytes 50 4b
  // read as 0x4b50.
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

std::uint16_t u16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(little_endian(bytes, at, 2));
}
std::uint32_t u32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(little_endian(bytes, at, 4));
}

// The sizes of the ZIP64 extra field (id 1) in `extra`.
void read_zip64_sizes(const std::string& extra, RawEntry& entry) {
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::uint16_t id = u16(extra, at);
    const std::uint16_t size = u16(extra, at + 2);
    // Both sizes are read only when the field has room for two 8-byte values, uncompressed first.
    // Otherwise the entry's sizes are left as they were.
    if (id == 1 && size >= 16) {
      entry.uncompressed_size = little_endian(extra, at + 4, 8);
      entry.compressed_size = little_endian(extra, at + 12, 8);
    }
    // Steps over the 4 bytes of id and size and then the payload, whatever the id.
    at += 4 + size;
  }
}

// The fields both headers share, from "version needed" to the extra field's
// length, starting at `at`; answers the name and extra lengths.
std::pair<std::uint16_t, std::uint16_t> read_shared_fields(const std::string& bytes, std::size_t at,
                                                           RawHeader& header) {
  header.version_needed = u16(bytes, at);
  header.flags = u16(bytes, at + 2);
  header.method = u16(bytes, at + 4);
  header.dos_time = u16(bytes, at + 6);
  header.dos_date = u16(bytes, at + 8);
  header.crc32 = u32(bytes, at + 10);
  header.compressed_size_32 = u32(bytes, at + 14);
  header.uncompressed_size_32 = u32(bytes, at + 18);
  return {u16(bytes, at + 22), u16(bytes, at + 24)};
}

}  // namespace

RawZip parse_raw_zip(const std::string& bytes) {
  if (bytes.size() < 22) throw std::runtime_error("too short for a ZIP file");
  // 22 bytes is the end record without a comment. A comment pushes the record further forward, so
  // the search steps back one byte at a time.
  std::size_t end = bytes.size() - 22;
  while (u32(bytes, end) != 0x06054b50) {
    // Checked before the decrement, as the unsigned position would wrap below zero.
    if (end == 0) throw std::runtime_error("no end of central directory");
    --end;
  }
  RawZip zip;
  zip.comment = bytes.substr(end + 22, u16(bytes, end + 20));
  std::uint64_t count = u16(bytes, end + 10);
  std::uint64_t directory = u32(bytes, end + 16);
  // The ZIP64 locator takes the 20 bytes just before the end record. When it is there, the count
  // and the directory offset from the 64-bit record replace the narrower ones.
  if (end >= 20 && u32(bytes, end - 20) == 0x07064b50) {
    zip.zip64_end_record = true;
    const std::size_t record = little_endian(bytes, end - 20 + 8, 8);
    count = little_endian(bytes, record + 32, 8);
    directory = little_endian(bytes, record + 48, 8);
  }
  std::size_t at = directory;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (u32(bytes, at) != 0x02014b50) throw std::runtime_error("bad central header");
    RawEntry entry;
    entry.central_offset = at;
    RawHeader& c = entry.central;
    c.version_made_by = u16(bytes, at + 4);
    // The shared fields begin at byte 6 here but at byte 4 in a local header, because only the
    // central one has "version made by".
    const auto [name_length, extra_length] = read_shared_fields(bytes, at + 6, c);
    const std::uint16_t comment_length = u16(bytes, at + 32);
    c.external_attributes = u32(bytes, at + 38);
    c.local_offset_32 = u32(bytes, at + 42);
    c.name = bytes.substr(at + 46, name_length);
    c.extra = bytes.substr(at + 46 + name_length, extra_length);
    read_zip64_sizes(c.extra, entry);
    at += 46 + name_length + extra_length + comment_length;

    entry.local_offset = c.local_offset_32;
    const std::size_t local = entry.local_offset;
    if (u32(bytes, local) != 0x04034b50) throw std::runtime_error("bad local header");
    RawHeader& l = entry.local;
    const auto [local_name, local_extra] = read_shared_fields(bytes, local + 4, l);
    l.name = bytes.substr(local + 30, local_name);
    l.extra = bytes.substr(local + 30 + local_name, local_extra);
    // Uses the local header's own lengths, since its extra field may differ in size from the
    // central one.
    entry.data_offset = local + 30 + local_name + local_extra;
    zip.entries.push_back(std::move(entry));
  }
  return zip;
}

}  // namespace tolvane::backup::testing
