/*
 * Reads and writes whole files through POSIX calls, reporting failure in the return value. A write
 * goes through write_all into a sibling file, which takes the target's name only after its bytes
 * are synced and its descriptor closed. Error text comes from errno, so it is fetched before
 * another call can overwrite it.
 */
#include "util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/file_descriptor.h"
#include "util/private_files.h"

namespace tolvane {
namespace {

std::string system_error_text() { return std::strerror(errno); }

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

Expected<void, std::string> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                  FileReaders readers) {
  std::filesystem::path part = target;
  // Appending to the full name keeps the part file in the target's directory, since rename cannot
  // cross file systems: "a/b.json" goes through "a/b.json.part".
  part += ".part";
  const bool owner_only = readers == FileReaders::owner_only;
  // What an earlier attempt left at that name goes first: a link there (or
  // another name of some file) is removed, never written through.
  if (::unlink(part.c_str()) != 0 && errno != ENOENT) return Unexpected(system_error_text());
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, owner_only ? kPrivateFileMode : 0644);
  if (fd < 0) return Unexpected(system_error_text());
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  // Taken before close, which may set errno itself; a later close error never replaces this first
  // problem.
  std::string problem = written ? std::string() : system_error_text();
  if (::close(fd) != 0 && problem.empty()) problem = system_error_text();
  if (problem.empty() && ::rename(part.c_str(), target.c_str()) != 0) problem = system_error_text();
  if (!problem.empty()) {
    ::unlink(part.c_str());
    return Unexpected(problem);
  }
  return {};
}

bool path_exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

std::optional<std::string> read_regular_file_start(const std::filesystem::path& path, std::size_t limit) {
  // Without O_NONBLOCK, opening a FIFO for reading waits for a writer.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return std::nullopt;
  struct stat status {};
  // Asked of the open descriptor, so the file tested is the one read even if the path is replaced
  // meanwhile.
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  std::string bytes(limit, '\0');
  std::size_t filled = 0;
  // Reads may come back short, so this goes on to the limit or end of file: with limit 8 and a
  // 5-byte file, filled stops at 5 and the resize drops three zero bytes.
  while (filled < limit) {
    const ssize_t read = ::read(file.get(), bytes.data() + filled, limit - filled);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    filled += static_cast<std::size_t>(read);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace tolvane
