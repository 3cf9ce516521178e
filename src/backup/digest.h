#pragma once
// SHA-256 over a stream, bounded, for the backup writer and restore.
//
//   auto digest = sha256_of_file(archive, kNoLimit, path_text(archive), "opening file for checksum");
//   if (!digest) return Unexpected(digest.error());
//   digest->sha256;  // 64 lower-case hexadecimal characters
//   digest->size;    // bytes read
//
// Blocks of 65,536 bytes; nothing is held in memory whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "backup/backup_error.h"

namespace tolvane::backup {

inline constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
inline constexpr std::size_t kStreamBlockBytes = 65'536;

struct Digest {
  std::string sha256;
  std::uint64_t size = 0;
};

// Fills the buffer with up to its size in bytes; 0 at the end. A failure is
// the text of what went wrong.
using BlockReader = std::function<Expected<std::size_t, std::string>(std::span<std::byte>)>;
// Takes each block once it has been counted and hashed.
using BlockSink = std::function<BackupResult<void>(std::span<const std::byte>)>;

// Reads `read` to its end, handing every block to `sink` when there is one.
// More than `limit` bytes is EntryTooLarge with `name`; a read failure is Io
// "reading backup payload" with `name` as path; a sink's failure is its own.
[[nodiscard]] BackupResult<Digest> sha256_of_reader(const BlockReader& read, std::uint64_t limit, std::string_view name,
                                                    const BlockSink& sink = {});

// sha256_of_reader over the file at `path`; failing to open it is Io with
// `open_context` and the path.
[[nodiscard]] BackupResult<Digest> sha256_of_file(const std::filesystem::path& path, std::uint64_t limit,
                                                  std::string_view name, std::string_view open_context,
                                                  const BlockSink& sink = {});

}  // namespace tolvane::backup
