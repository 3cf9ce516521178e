/*
 * Compresses archive entries in chunks on a thread pool and writes them to the ZIP from the
 * calling thread, in the order they were added. add_file and add_bytes queue a begin, the chunks
 * and an end in pending_, while submit posts each chunk's compression. drain takes the queue from
 * the front and waits for each chunk's future, so it does not matter which worker is done first.
 * finish has to follow the last entry, as the destructor only waits for the workers and writes
 * nothing.
 */
#include "backup/payload_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "util/thread_priority.h"
#include "util/file_descriptor.h"
#include "util/sha256.h"
#include "util/text.h"

namespace tolvane::backup {

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;
constexpr int kDeflateLevel = 6;
// The negative size makes zlib leave out its own header and trailer, because a ZIP entry holds
// bare deflate data.
constexpr int kRawDeflateWindowBits = -15;
constexpr int kDeflateMemoryLevel = 8;

}  // namespace

// Deflates one chunk as a piece of its entry's stream, on its own: closed
// with a sync flush, or finished when last.
PayloadWriter::CompressedChunk PayloadWriter::deflate_chunk(const Chunk& chunk) {
  const std::vector<std::byte>& data = chunk.data;
  const bool last = chunk.last;
  CompressedChunk out;
  out.uncompressed_size = data.size();
  out.crc32 = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  z_stream stream{};
  if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, kRawDeflateWindowBits, kDeflateMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    out.failure = "deflate could not start";
    return out;
  }
  out.data.resize(deflateBound(&stream, data.size()) + 16);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  // A sync flush ends on a byte boundary without closing the stream, so the pieces of an entry can
  // be put end to end. Only the last one may finish it: a file of 2.5 MiB goes out as sync, sync,
  // finish.
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    if (stream.total_out == out.data.size()) out.data.resize(out.data.size() * 2);
    // Worked out anew each turn, because growing the vector may have moved it.
    stream.next_out = reinterpret_cast<Bytef*>(out.data.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(out.data.size() - stream.total_out);
    const int result = deflate(&stream, flush);
    if (result == Z_STREAM_END) break;
    // Z_BUF_ERROR with no room left just calls for a larger buffer. With room left while
    // finishing, it means no progress, and the loop would never end.
    const bool stuck = last && result == Z_BUF_ERROR && stream.avail_out != 0;
    if ((result != Z_OK && result != Z_BUF_ERROR) || stuck) {
      out.failure = stream.msg != nullptr ? stream.msg : "deflate failed";
      break;
    }
    if (!last && stream.avail_out != 0) break;  // the sync flush is complete
  }
  out.data.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

unsigned default_compression_threads() { return long_work_threads(8); }

// Zero is raised to one worker, or the tasks would never run and drain would wait for good. With 4
// workers the limit is 12 chunks, about 12 MiB of file data.
PayloadWriter::PayloadWriter(ZipWriter& zip, unsigned worker_threads)
    : zip_(zip),
      workers_(std::make_unique<asio::thread_pool>(std::max(worker_threads, 1u))),
      max_in_flight_(3 * static_cast<std::size_t>(std::max(worker_threads, 1u))) {}

PayloadWriter::~PayloadWriter() { workers_->join(); }

void PayloadWriter::begin(std::string_view entry_name) {
  pending_.push_back(Pending{Pending::Step::begin, std::string(entry_name), {}, 0});
}

BackupResult<void> PayloadWriter::submit(std::shared_ptr<const Chunk> chunk) {
  // The task shares ownership of the chunk, so the bytes live until the worker is done. Its future
  // is taken before the task moves into the pool.
  std::packaged_task<CompressedChunk()> task([chunk] { return deflate_chunk(*chunk); });
  Pending pending{Pending::Step::chunk, {}, task.get_future(), 0};
  asio::post(*workers_, std::move(task));
  pending_.push_back(std::move(pending));
  ++chunks_in_flight_;
  return drain(max_in_flight_);
}

void PayloadWriter::end(std::uint64_t uncompressed_size) {
  pending_.push_back(Pending{Pending::Step::end, {}, {}, uncompressed_size});
}

BackupResult<void> PayloadWriter::drain(std::size_t keep_in_flight) {
  // Begin and end steps at the front are carried out at once, as they wait for no worker. With a
  // limit of 12, a 13th chunk makes this write the oldest one and stop at the next chunk.
  while (!pending_.empty() && (chunks_in_flight_ > keep_in_flight || pending_.front().step != Pending::Step::chunk)) {
    Pending item = std::move(pending_.front());
    pending_.pop_front();
    switch (item.step) {
      case Pending::Step::begin: {
        written_.push_back(WrittenEntry{std::move(item.entry_name), 0, {}});
        crc32_ = 0;
        compressed_size_ = 0;
        const std::string& name = written_.back().name;
        if (auto begun = zip_.begin_entry(name); !begun)
          return backup_failure(BackupErrorKind::Zip, "could not start entry " + name + ": " + begun.error().message());
        written_.back().data_offset = zip_.size();
        break;
      }
      case Pending::Step::chunk: {
        --chunks_in_flight_;
        CompressedChunk chunk = item.compressed.get();
        WrittenEntry& entry = written_.back();
        if (!chunk.failure.empty())
          return backup_failure(BackupErrorKind::Zip, "could not compress " + entry.name + ": " + chunk.failure);
        if (auto written = zip_.write_compressed(chunk.data); !written)
          return io_failure("writing backup payload", entry.name, written.error());
        // Joins the workers' checksums without reading the data again. This needs the chunks in
        // file order and the uncompressed length of the one being added.
        crc32_ = static_cast<std::uint32_t>(
            crc32_combine(crc32_, chunk.crc32, static_cast<z_off_t>(chunk.uncompressed_size)));
        compressed_size_ += chunk.data.size();
        // These sizes locate each chunk in the archive: after chunks of 300 and 200 compressed
        // bytes, the third starts at data_offset + 500.
        entry.blocks.push_back({chunk.data.size(), chunk.uncompressed_size});
        break;
      }
      case Pending::Step::end:
        if (auto ended = zip_.end_entry(crc32_, compressed_size_, item.uncompressed_size); !ended)
          return io_failure("writing backup archive entry", written_.back().name, ended.error());
        break;
    }
  }
  return {};
}

BackupResult<BackupFileManifest> PayloadWriter::add_file(std::string_view entry_name,
                                                         const std::filesystem::path& source, BackupFileRole role) {
  // lstat looks at the link itself, so a symbolic link is refused as UnsafePath. O_NOFOLLOW then
  // makes open fail if the path has become a link in between.
  struct stat metadata {};
  if (::lstat(source.c_str(), &metadata) != 0)
    return io_failure("inspecting backup payload", source, last_system_error());
  if (!S_ISREG(metadata.st_mode)) return backup_failure(BackupErrorKind::UnsafePath, path_text(source));
  FileDescriptor file(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) return io_failure("opening backup payload", source, last_system_error());

  begin(entry_name);
  Sha256 digest;
  // Counted from the bytes read, not taken from `metadata`, so the manifest matches the archived
  // content even when the file grows or shrinks meanwhile.
  std::uint64_t size = 0;
  // Reads the next chunk; false at the end of the file.
  const auto read_chunk = [&](Chunk& chunk) -> BackupResult<bool> {
    chunk.data.resize(kChunkBytes);
    std::size_t filled = 0;
    while (filled < kChunkBytes) {
      const ssize_t got = ::read(file.get(), chunk.data.data() + filled, kChunkBytes - filled);
      if (got < 0) {
        if (errno == EINTR) continue;
        return io_failure("reading backup payload", std::string(entry_name), last_system_error());
      }
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    chunk.data.resize(filled);
    if (size + filled > kLargestPayloadEntryBytes)
      return backup_failure(BackupErrorKind::EntryTooLarge, std::string(entry_name));
    size += filled;
    digest.update(chunk.data);
    if (on_bytes_read_) on_bytes_read_(filled);
    return filled > 0;
  };

  // One chunk is read ahead, so that the last one is known to be last.
  auto current = std::make_shared<Chunk>();
  auto read = read_chunk(*current);
  if (!read) return Unexpected(std::move(read).error());
  bool more = *read;
  for (;;) {
    auto next = std::make_shared<Chunk>();
    if (more) {
      read = read_chunk(*next);
      if (!read) return Unexpected(std::move(read).error());
      more = *read;
    }
    // Set before submit, since a worker may read the chunk at once. An empty file still sends one
    // empty last chunk, which gives its entry a finished stream. A file of exactly 2 MiB ends with
    // its second chunk, with no empty one after it.
    current->last = !more;
    if (auto submitted = submit(std::move(current)); !submitted) return Unexpected(std::move(submitted).error());
    if (!more) break;
    current = std::move(next);
  }
  end(size);
  return BackupFileManifest{std::string(entry_name), role, size, digest.finish_hex()};
}

BackupResult<void> PayloadWriter::add_bytes(std::string_view entry_name, std::string_view bytes) {
  begin(entry_name);
  auto chunk = std::make_shared<Chunk>();
  const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
  chunk->data.assign(first, first + bytes.size());
  chunk->last = true;
  if (auto submitted = submit(chunk); !submitted) return Unexpected(std::move(submitted).error());
  end(bytes.size());
  return {};
}

// With a limit of 0 the loop in drain runs until the queue is empty.
BackupResult<void> PayloadWriter::finish() { return drain(0); }

}  // namespace tolvane::backup
