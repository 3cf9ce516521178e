/*
 * Runs one loop that reads a block, checks the limit, hashes the block and passes it on, whatever
 * the source. sha256_of_file only adds a reader over an open descriptor.
 */
#include "backup/digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "util/file_descriptor.h"
#include "util/sha256.h"

namespace tolvane::backup {

BackupResult<Digest> sha256_of_reader(const BlockReader& read, std::uint64_t limit, std::string_view name,
                                      const BlockSink& sink) {
  Sha256 hasher;
  Digest digest;
  std::vector<std::byte> block(kStreamBlockBytes);
  for (;;) {
    auto got = read(block);
    if (!got) return io_failure("reading backup payload", std::string(name), got.error());
    if (*got == 0) break;
    // The first test catches a sum that wraps around, which the second cannot see when the limit
    // is kNoLimit. With a limit of 100,000, a second full block makes 131,072 and is refused
    // before it is hashed or reaches the sink.
    if (digest.size + *got < digest.size || digest.size + *got > limit)
      return backup_failure(BackupErrorKind::EntryTooLarge, std::string(name));
    digest.size += *got;
    // A read may fill only part of the block; the rest still holds older bytes.
    const auto bytes = std::span<const std::byte>(block).first(*got);
    hasher.update(bytes);
    if (sink) {
      if (auto taken = sink(bytes); !taken) return Unexpected(std::move(taken).error());
    }
  }
  digest.sha256 = hasher.finish_hex();
  return digest;
}

BackupResult<Digest> sha256_of_file(const std::filesystem::path& path, std::uint64_t limit, std::string_view name,
                                    std::string_view open_context, const BlockSink& sink) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return io_failure(std::string(open_context), path, last_system_error());
  return sha256_of_reader(
      [&file](std::span<std::byte> buffer) -> Expected<std::size_t, std::string> {
        // A read interrupted by a signal is repeated; 0 passes through as the end of the file.
        for (;;) {
          const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
          if (got >= 0) return static_cast<std::size_t>(got);
          if (errno != EINTR) return Unexpected(last_system_error().message());
        }
      },
      limit, name, sink);
}

}  // namespace tolvane::backup
