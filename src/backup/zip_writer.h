#pragma once
// The ZIP container of a backup archive, written entry after entry into an
// open file with the options every entry of the format carries: deflate,
// the ZIP64 extended-information extra field whatever the size, the time
// stamp 1980-01-01 00:00:00, made by Unix with mode 0o100600, UTF-8 names,
// no alignment, no directory entries, no comment, no encryption.
//
//   ZipWriter zip(fd);                    // the file is empty; the writer does not own it
//   zip.begin_entry("manifest.json");
//   zip.write_compressed(deflated);       // raw deflate data, any number of calls
//   zip.end_entry(crc32, deflated_size, original_size);
//   zip.finish();                         // central directory and end records
//
// The writer compresses nothing itself (see payload_writer.h). Each entry's
// local header is written first and completed once the entry ends, so the
// archive needs no data descriptors. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "util/expected.h"

namespace tolvane::backup {

class ZipWriter {
 public:
  explicit ZipWriter(int fd) : fd_(fd) {}

  [[nodiscard]] Expected<void, std::error_code> begin_entry(std::string_view name);
  [[nodiscard]] Expected<void, std::error_code> write_compressed(std::span<const std::byte> bytes);
  [[nodiscard]] Expected<void, std::error_code> end_entry(std::uint32_t crc32, std::uint64_t compressed_size,
                                                          std::uint64_t uncompressed_size);
  [[nodiscard]] Expected<void, std::error_code> finish();

  // Bytes written so far.
  [[nodiscard]] std::uint64_t size() const { return offset_; }

 private:
  struct Entry {
    std::string name;
    std::uint64_t local_header_offset = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t uncompressed_size = 0;
  };

  [[nodiscard]] Expected<void, std::error_code> append(std::span<const std::byte> bytes);

  int fd_;
  std::uint64_t offset_ = 0;
  std::vector<Entry> entries_;
  bool entry_open_ = false;
};

}  // namespace tolvane::backup
