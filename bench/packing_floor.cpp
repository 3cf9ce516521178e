/*
 * Cuts the files into blocks, deflates them on several threads and writes the results in order, so
 * that each file becomes one raw deflate stream and the streams lie end to end. pack_payload lists
 * the blocks and starts a task that hashes the sources; BlockPipeline's workers read and deflate,
 * while the calling thread takes the blocks, combines their CRCs and writes. The threads share the
 * source descriptors but read with pread, which leaves the file position alone. Only when
 * everything is written and synced is the archive read again for its digest.
 */
#include "packing_floor.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "util/sha256.h"

namespace tolvane::bench {
namespace {

constexpr std::uint64_t kBlockBytes = 1 << 20;

// The descriptor is borrowed from Descriptors, which must outlive the workers. The last flag marks
// the end of one file, not of the whole payload.
struct Block {
  std::size_t file;
  int fd;
  std::uint64_t offset;
  std::uint64_t length;
  bool last;
};

struct Deflated {
  std::vector<unsigned char> bytes;
  std::uint32_t crc32 = 0;
  std::string failure;
};

[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// Reads up to `length` bytes at `offset`; fewer only at the end of the file.
std::uint64_t read_at(int fd, unsigned char* into, std::uint64_t length, std::uint64_t offset) {
  std::uint64_t done = 0;
  // pread may return less than was asked before the end of the file, hence the loop.
  while (done < length) {
    const ssize_t got = ::pread(fd, into + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0) fail("reading a payload file");
    if (got == 0) break;
    done += static_cast<std::uint64_t>(got);
  }
  return done;
}

// Runs on a worker thread, where an escaping exception would end the program; read and zlib
// failures therefore come back as text, which pack_payload throws on the calling thread.
Deflated deflate_block(const Block& block) {
  Deflated out;
  std::vector<unsigned char> input(block.length);
  try {
    if (read_at(block.fd, input.data(), block.length, block.offset) != block.length)
      out.failure = "a payload file ended early";
  } catch (const std::system_error& error) {
    out.failure = error.what();
  }
  if (!out.failure.empty()) return out;
  out.crc32 = static_cast<std::uint32_t>(crc32_z(0, input.data(), input.size()));
  z_stream stream{};
  // Negative window bits give raw deflate with a 32 KiB window and no zlib header or trailer,
  // without which the blocks could not be joined.
  if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    out.failure = "deflate could not start";
    return out;
  }
  // Space for the whole output in a single deflate call; the extra bytes leave room for the empty
  // stored block that a sync flush appends.
  out.bytes.resize(deflateBound(&stream, block.length) + 16);
  stream.next_in = input.data();
  stream.avail_in = static_cast<uInt>(block.length);
  stream.next_out = out.bytes.data();
  stream.avail_out = static_cast<uInt>(out.bytes.size());
  // A sync flush ends on a byte boundary without marking the stream as finished, so the next
  // block's bytes can follow directly. Only a file's last block closes the stream.
  if (deflate(&stream, block.last ? Z_FINISH : Z_SYNC_FLUSH) != (block.last ? Z_STREAM_END : Z_OK))
    out.failure = "deflate did not finish a block";
  out.bytes.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

void write_all(int fd, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) fail("writing the floor's archive");
    done += static_cast<std::size_t>(wrote);
  }
}

// The SHA-256 of `fd` read from its start in blocks, and how many bytes it holds.
std::pair<std::string, std::uint64_t> digest_of(int fd) {
  Sha256 digest;
  std::vector<unsigned char> buffer(kBlockBytes);
  std::uint64_t at = 0;
  for (std::uint64_t got; (got = read_at(fd, buffer.data(), buffer.size(), at)) > 0; at += got)
    digest.update(std::as_bytes(std::span(buffer.data(), got)));
  return {digest.finish_hex(), at};
}

class Descriptors {
 public:
  Descriptors() = default;
  Descriptors(const Descriptors&) = delete;
  Descriptors& operator=(const Descriptors&) = delete;
  ~Descriptors() {
    for (const int fd : fds_) ::close(fd);
  }
  int open(const std::filesystem::path& file, int flags) {
    const int fd = ::open(file.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) fail("opening " + file.string());
    fds_.push_back(fd);
    return fd;
  }

 private:
  std::vector<int> fds_;
};

// Workers deflate the blocks in any order into their slots; the writer takes
// them in order, and no worker runs more than a few blocks ahead of it.
class BlockPipeline {
 public:
  BlockPipeline(const std::vector<Block>& blocks, unsigned threads)
      : blocks_(blocks), slots_(blocks.size()), ahead_(4 * static_cast<std::size_t>(threads)) {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
  }
  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;
  // The flag is set under the mutex so that a worker about to wait cannot miss it. A worker in the
  // middle of a block finishes that block first.
  ~BlockPipeline() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }

  // The next block in order, once it is deflated.
  Deflated take() {
    std::unique_lock lock(mutex_);
    // Valid at most once per block, since taken_ indexes the slots. The slot is emptied afterwards
    // to free its memory.
    changed_.wait(lock, [&] { return slots_[taken_].has_value(); });
    Deflated block = std::move(*slots_[taken_]);
    slots_[taken_].reset();
    ++taken_;
    // Moving taken_ on widens the window, which may release workers waiting in work().
    changed_.notify_all();
    return block;
  }

 private:
  void work() {
    // Indices are claimed in rising order, so the block the writer needs next is never held back
    // by the window, and the two sides cannot wait on each other.
    for (std::size_t index = next_++; index < blocks_.size(); index = next_++) {
      {
        std::unique_lock lock(mutex_);
        // With 8 threads ahead_ is 32: before the first take, blocks 0 to 31 may start and block
        // 32 waits. This bounds the deflated data held in memory.
        changed_.wait(lock, [&] { return stopped_ || index < taken_ + ahead_; });
        if (stopped_) return;
      }
      Deflated deflated = deflate_block(blocks_[index]);
      std::lock_guard lock(mutex_);
      slots_[index] = std::move(deflated);
      changed_.notify_all();
    }
  }

  const std::vector<Block>& blocks_;
  std::vector<std::optional<Deflated>> slots_;
  const std::size_t ahead_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t taken_ = 0;
  bool stopped_ = false;
  std::atomic<std::size_t> next_{0};
  std::vector<std::jthread> workers_;  // last: they stop before the rest goes
};

}  // namespace

PackedPayload pack_payload(const std::vector<std::filesystem::path>& files, const std::filesystem::path& output,
                           unsigned threads) {
  PackedPayload packed;
  packed.files.resize(files.size());
  // Declared before the hashing future, whose destructor waits for its task, so that even on an
  // exception the descriptors close only after the last read.
  Descriptors descriptors;
  std::vector<int> sources;
  std::vector<Block> blocks;
  for (std::size_t file = 0; file < files.size(); ++file) {
    sources.push_back(descriptors.open(files[file], O_RDONLY));
    const std::uint64_t size = std::filesystem::file_size(files[file]);
    packed.input_bytes += size;
    std::uint64_t at = 0;
    // The body runs once even for an empty file, giving it a zero-length last block and so a valid
    // empty stream. A file of 2.5 MiB gives blocks of 1, 1 and 0.5 MiB, the third marked last.
    do {
      const std::uint64_t length = std::min(kBlockBytes, size - at);
      blocks.push_back({file, sources.back(), at, length, at + length >= size});
      at += length;
    } while (at < size);
  }

  // Each entry's digest, read beside the workers.
  auto digests = std::async(std::launch::async, [&] {
    // Writes only sha256 while the loop below writes crc32 of the same entries; the vector already
    // has its full size, so no entry moves.
    for (std::size_t file = 0; file < files.size(); ++file) packed.files[file].sha256 = digest_of(sources[file]).first;
  });
  const int out = descriptors.open(output, O_WRONLY | O_CREAT | O_TRUNC);
  {
    // At least one worker, or take() would wait forever.
    BlockPipeline pipeline(blocks, std::max(threads, 1U));
    for (const Block& block : blocks) {
      const Deflated deflated = pipeline.take();
      if (!deflated.failure.empty()) throw std::runtime_error(deflated.failure);
      std::uint32_t& crc = packed.files[block.file].crc32;
      // Joins the block's CRC to that of the file so far without rereading data. This relies on
      // blocks arriving in file order and on the uncompressed length.
      crc = static_cast<std::uint32_t>(crc32_combine(crc, deflated.crc32, static_cast<z_off_t>(block.length)));
      packed.archive_bytes += deflated.bytes.size();
      write_all(out, deflated.bytes);
    }
  }
  if (::fsync(out) != 0) fail("syncing the floor's archive");
  // Waits for the remaining digests and rethrows a failure of the hashing task.
  digests.get();

  // The one read-back of the archive.
  const auto [archive_sha256, read_back] = digest_of(descriptors.open(output, O_RDONLY));
  if (read_back != packed.archive_bytes) throw std::runtime_error("the floor's archive read back short");
  packed.archive_sha256 = archive_sha256;
  return packed;
}

}  // namespace tolvane::bench
