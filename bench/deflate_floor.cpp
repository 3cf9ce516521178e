/*
 * Cuts files into blocks, deflates them on worker threads and joins the results in order into one
 * output, whose length is then compared by reading it back. An atomic counter hands out the
 * blocks; finished ones reach the calling thread through slots guarded by a mutex, with one
 * condition variable waking both sides. Each block can be deflated alone because it reads its own
 * dictionary from the file.
 */
#include "deflate_floor.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace tolvane::bench {
namespace {

constexpr std::uint64_t kBlockBytes = 1 << 20;
// Deflate cannot refer back further than 32 KiB, so a longer dictionary would gain nothing.
constexpr std::uint64_t kDictionaryBytes = 32 * 1024;

// A file of 2.5 MiB gives offsets 0, 1 and 2 MiB with lengths 1, 1 and 0.5 MiB, and `last` is set
// on the third alone. Blocks of one file share its descriptor.
struct Block {
  int fd;
  std::uint64_t offset;
  std::uint64_t length;
  bool last;
};

[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

void read_exactly(int fd, unsigned char* into, std::uint64_t length, std::uint64_t offset) {
  while (length > 0) {
    // pread takes its own offset, so workers sharing a descriptor do not move each other's
    // position.
    const ssize_t got = ::pread(fd, into, length, static_cast<off_t>(offset));
    if (got <= 0) fail("reading a payload file");
    into += got;
    length -= static_cast<std::uint64_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
}

std::vector<unsigned char> deflate_block(const Block& block) {
  // The first block of a file has nothing before it and gets no dictionary. The block at 1048576
  // starts reading at 1015808, and only the bytes after those 32768 are compressed.
  const std::uint64_t primed = std::min(block.offset, kDictionaryBytes);
  std::vector<unsigned char> input(primed + block.length);
  read_exactly(block.fd, input.data(), input.size(), block.offset - primed);
  z_stream stream{};
  // Negative window bits select raw deflate: a header or trailer around each block would keep the
  // pieces from joining into one stream.
  if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
  if (primed > 0) deflateSetDictionary(&stream, input.data(), static_cast<uInt>(primed));
  std::vector<unsigned char> output(deflateBound(&stream, block.length) + 16);
  stream.next_in = input.data() + primed;
  stream.avail_in = static_cast<uInt>(block.length);
  stream.next_out = output.data();
  stream.avail_out = static_cast<uInt>(output.size());
  // A sync flush ends on a byte boundary without marking the stream as final, so the next block's
  // bytes can follow directly.
  const int result = deflate(&stream, block.last ? Z_FINISH : Z_SYNC_FLUSH);
  if (result != (block.last ? Z_STREAM_END : Z_OK)) throw std::runtime_error("deflate did not finish a block");
  output.resize(stream.total_out);
  deflateEnd(&stream);
  return output;
}

void write_all(int fd, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) fail("writing the floor's archive");
    done += static_cast<std::size_t>(wrote);
  }
}

}  // namespace

DeflateFloor deflate_with_every_core(const std::vector<std::filesystem::path>& files,
                                     const std::filesystem::path& output, unsigned threads) {
  DeflateFloor floor;
  std::vector<int> descriptors;
  std::vector<Block> blocks;
  for (const auto& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("opening " + file.string());
    descriptors.push_back(fd);
    const std::uint64_t size = std::filesystem::file_size(file);
    floor.input_bytes += size;
    // `at == 0` lets an empty file in once, as a block of length 0 with `last` set, so it still
    // yields a finished stream.
    for (std::uint64_t at = 0; at < size || at == 0; at += kBlockBytes) {
      const std::uint64_t length = std::min(kBlockBytes, size - at);
      blocks.push_back({fd, at, length, at + length >= size});
      if (size == 0) break;
    }
  }

  // Workers fill the slots in any order; the writer takes them in order, and
  // no worker runs more than a few blocks ahead of it.
  std::vector<std::optional<std::vector<unsigned char>>> slots(blocks.size());
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t written = 0;
  std::atomic<std::size_t> next{0};
  // Bounds the deflated blocks held in memory. With 8 threads it is 32: once 10 blocks are
  // written, block 41 may start and block 42 waits. A thread count of 0 is taken as 1.
  const std::size_t ahead = 4 * static_cast<std::size_t>(std::max(threads, 1u));
  {
    std::vector<std::jthread> workers;
    for (unsigned i = 0; i < std::max(threads, 1u); ++i)
      workers.emplace_back([&] {
        for (std::size_t index = next++; index < blocks.size(); index = next++) {
          {
            std::unique_lock lock(mutex);
            // The block the writer waits for has index `written`, which always meets this
            // condition, so the limit cannot stall both sides.
            changed.wait(lock, [&] { return index < written + ahead; });
          }
          auto deflated = deflate_block(blocks[index]);
          std::lock_guard lock(mutex);
          slots[index] = std::move(deflated);
          changed.notify_all();
        }
      });
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) fail("creating the floor's archive");
    // Only this thread changes `written`, so it may read it here without the lock; the workers
    // read it under the mutex.
    while (written < blocks.size()) {
      std::vector<unsigned char> block;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return slots[written].has_value(); });
        block = std::move(*slots[written]);
        // A moved-from optional still holds a value, so the slot is emptied explicitly.
        slots[written].reset();
        ++written;
        changed.notify_all();
      }
      floor.compressed_bytes += block.size();
      write_all(out, block);
    }
    ::close(out);
  }
  // The workers were joined at the end of the scope above, so none still reads from these.
  for (const int fd : descriptors) ::close(fd);

  // The one read-back of the archive.
  const int in = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail("reopening the floor's archive");
  std::vector<unsigned char> buffer(kBlockBytes);
  std::uint64_t read_back = 0;
  // A read error ends the loop just as the end of the file does, and then shows up as a short
  // count below.
  for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;) read_back += static_cast<std::uint64_t>(got);
  ::close(in);
  if (read_back != floor.compressed_bytes) throw std::runtime_error("the floor's archive read back short");
  return floor;
}

}  // namespace tolvane::bench
