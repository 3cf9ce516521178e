#pragma once
// Reading a ZIP archive through libzip: entries by index and by name, their
// sizes, Unix modes and encryption, and streamed decompression whose CRC-32
// is checked at the end of each entry (or an entry's compressed bytes as
// they are stored).
//
//   auto archive = ZipReader::open(path);        // Io "opening backup archive", or Zip
//   for (std::uint64_t i = 0; i < archive->entry_count(); ++i) {
//     auto entry = archive->entry(i);            // name exactly as stored, sizes, mode
//   }
//   auto stream = archive->open_entry("manifest.json");
//   auto got = stream->read(buffer);             // 0 at the end; an error names the problem
//
// Names are the raw bytes of the central directory, never re-encoded. An
// archive and its streams belong to one thread; open the file again for
// another thread.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "backup/backup_error.h"

struct zip;
struct zip_file;

namespace tolvane::backup {

struct ZipEntryInfo {
  std::string name;
  std::uint64_t size = 0;  // uncompressed, from the central directory
  std::uint64_t compressed_size = 0;
  std::uint32_t crc32 = 0;
  bool encrypted = false;
  bool deflated = false;                   // stored with the deflate method
  std::optional<std::uint32_t> unix_mode;  // only for entries made on Unix
};

class ZipEntryStream {
 public:
  // Up to `buffer.size()` decompressed bytes; 0 at the end. A failure (a
  // damaged stream, a CRC-32 that does not match) is libzip's text.
  [[nodiscard]] Expected<std::size_t, std::string> read(std::span<std::byte> buffer);

 private:
  friend class ZipReader;
  struct Close {
    void operator()(zip_file* file) const noexcept;
  };
  explicit ZipEntryStream(zip_file* file) : file_(file) {}
  std::unique_ptr<zip_file, Close> file_;
};

class ZipReader {
 public:
  // Opening the file fails as Io "opening backup archive"; reading its
  // central directory as Zip.
  [[nodiscard]] static BackupResult<ZipReader> open(const std::filesystem::path& path);

  [[nodiscard]] std::uint64_t entry_count() const;
  [[nodiscard]] BackupResult<ZipEntryInfo> entry(std::uint64_t index) const;
  // The index of the entry named exactly `name`; Zip when there is none.
  [[nodiscard]] BackupResult<std::uint64_t> locate(std::string_view name) const;
  // A stream over the entry's content; Zip when it cannot be opened (an
  // encrypted entry included).
  [[nodiscard]] BackupResult<ZipEntryStream> open_entry(std::uint64_t index) const;
  // A stream over the entry's bytes as stored, compressed, with no CRC-32
  // check; Zip when it cannot be opened.
  [[nodiscard]] BackupResult<ZipEntryStream> open_stored_bytes(std::uint64_t index) const;

 private:
  struct Close {
    void operator()(zip* archive) const noexcept;
  };
  explicit ZipReader(zip* archive) : archive_(archive) {}
  [[nodiscard]] BackupResult<ZipEntryStream> open_index(std::uint64_t index, std::uint32_t libzip_flags) const;
  std::unique_ptr<zip, Close> archive_;
};

}  // namespace tolvane::backup
