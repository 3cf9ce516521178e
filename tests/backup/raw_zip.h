#pragma once
// The bytes of a ZIP file read field by field, for tests that check the
// archive format or damage one precise place of an archive.

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::backup::testing {

struct RawHeader {
  std::uint16_t version_made_by = 0;  // central directory only
  std::uint16_t version_needed = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dos_time = 0;
  std::uint16_t dos_date = 0;
  std::uint32_t crc32 = 0;
  std::uint32_t compressed_size_32 = 0;
  std::uint32_t uncompressed_size_32 = 0;
  std::string name;
  std::string extra;
  std::uint32_t external_attributes = 0;  // central directory only
  std::uint32_t local_offset_32 = 0;      // central directory only
};

struct RawEntry {
  RawHeader central;
  RawHeader local;
  std::size_t central_offset = 0;  // where the central header starts
  std::size_t local_offset = 0;
  std::size_t data_offset = 0;
  std::uint64_t compressed_size = 0;  // from the ZIP64 field
  std::uint64_t uncompressed_size = 0;
};

struct RawZip {
  std::vector<RawEntry> entries;
  std::string comment;
  bool zip64_end_record = false;
};

// Parses `bytes`; throws std::runtime_error when they are not a ZIP file.
RawZip parse_raw_zip(const std::string& bytes);

}  // namespace tolvane::backup::testing
