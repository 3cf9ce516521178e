#pragma once
// Streams payload files and small documents into a backup archive, hashing
// each while it is read and compressing on several threads at once.
//
//   ZipWriter zip(fd);
//   PayloadWriter payload(zip, 4);
//   auto database = payload.add_file("database/tolvane.sqlite3", snapshot, BackupFileRole::database);
//   auto manifest = payload.add_bytes("manifest.json", json);
//   auto done = payload.finish();   // every entry written; then ZipWriter::finish
//
// Each file is read in order on the calling thread in chunks of 1 MiB and
// hashed as it is read, so the digest describes exactly the bytes that go
// into the archive even when the file changes meanwhile. Worker threads
// deflate the chunks (level 6), each on its own and ended with a sync flush,
// so that the chunks of an entry join into one deflate stream and each still
// inflates alone (written_entry.h; the ratio is within 0.1% of chunks primed
// with the bytes before them); the calling thread writes them into the ZIP in
// order. At most a few chunks per worker are in memory at once.
//
// A method that fails leaves the archive unusable; the caller deletes it.
// One thread at a time; the destructor waits for the workers.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_error.h"
#include "backup/manifest.h"
#include "backup/written_entry.h"
#include "backup/zip_writer.h"

namespace asio {
class thread_pool;
}

namespace tolvane::backup {

class PayloadWriter {
 public:
  PayloadWriter(ZipWriter& zip, unsigned worker_threads);
  PayloadWriter(const PayloadWriter&) = delete;
  PayloadWriter& operator=(const PayloadWriter&) = delete;
  ~PayloadWriter();

  // The entry `entry_name` from the regular file at `source`, with the size
  // and digest of the bytes read. Refuses a directory or a link (UnsafePath
  // with the source) and a file above 8 GiB (EntryTooLarge); read failures
  // are Io "inspecting", "opening" or "reading backup payload".
  [[nodiscard]] BackupResult<BackupFileManifest> add_file(std::string_view entry_name,
                                                          const std::filesystem::path& source, BackupFileRole role);

  // The entry `entry_name` holding `bytes` (a document made in memory).
  [[nodiscard]] BackupResult<void> add_bytes(std::string_view entry_name, std::string_view bytes);

  // Called on the calling thread with the byte count of each chunk read from
  // a file, so a long backup can tell how far it is.
  void on_bytes_read(std::function<void(std::uint64_t)> observer) { on_bytes_read_ = std::move(observer); }

  // Writes what is still in flight.
  [[nodiscard]] BackupResult<void> finish();

  // Every entry written so far, with its blocks, in archive order.
  [[nodiscard]] const std::vector<WrittenEntry>& written_entries() const { return written_; }

 private:
  // Uncompressed bytes of one entry.
  struct Chunk {
    std::vector<std::byte> data;
    bool last = false;
  };
  struct CompressedChunk {
    std::vector<std::byte> data;
    std::uint32_t crc32 = 0;
    std::uint64_t uncompressed_size = 0;
    std::string failure;  // zlib's complaint, when deflating failed
  };
  // What the writing side still has to do, in archive order.
  struct Pending {
    enum class Step { begin, chunk, end } step;
    std::string entry_name;                   // begin
    std::future<CompressedChunk> compressed;  // chunk
    std::uint64_t uncompressed_size = 0;      // end
  };

  static CompressedChunk deflate_chunk(const Chunk& chunk);

  void begin(std::string_view entry_name);
  [[nodiscard]] BackupResult<void> submit(std::shared_ptr<const Chunk> chunk);
  void end(std::uint64_t uncompressed_size);
  [[nodiscard]] BackupResult<void> drain(std::size_t keep_in_flight);

  ZipWriter& zip_;
  std::unique_ptr<asio::thread_pool> workers_;
  std::size_t max_in_flight_;
  std::deque<Pending> pending_;
  std::size_t chunks_in_flight_ = 0;
  std::vector<WrittenEntry> written_;  // the last one is the entry being drained
  std::uint32_t crc32_ = 0;
  std::uint64_t compressed_size_ = 0;
  std::function<void(std::uint64_t)> on_bytes_read_;
};

// The worker count the application uses: the cores long work on the calling
// thread may keep busy (util/thread_priority.h), at most 8.
[[nodiscard]] unsigned default_compression_threads();

}  // namespace tolvane::backup
