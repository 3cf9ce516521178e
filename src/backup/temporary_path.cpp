/*
 * Creates folders and files under random names and forces a folder's entries to disk. Both
 * creators simply try a name and let the system refuse one that exists, because a separate test
 * beforehand would leave a gap for another process. A TemporaryFolder then owns its folder and
 * removes it on destruction, unless it was kept or moved from.
 */
#include "backup/temporary_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "backup/backup_error.h"

namespace tolvane::backup {
namespace {

constexpr int kAttempts = 100;

}  // namespace

std::string random_suffix() {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  // Both bounds are inclusive: the 62 characters give indexes 0 to 61.
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kAlphabet[pick(generator)];
  return suffix;
}

Expected<TemporaryFolder, std::error_code> TemporaryFolder::create(const std::filesystem::path& parent,
                                                                   std::string_view prefix) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::filesystem::path path = parent / (std::string(prefix) + random_suffix());
    if (::mkdir(path.c_str(), 0700) == 0) return TemporaryFolder(std::move(path));
    // Only a taken name is worth another draw; any other error would not be cured by a new suffix.
    if (errno != EEXIST) return Unexpected(last_system_error());
  }
  return Unexpected(std::make_error_code(std::errc::file_exists));
}

// The source is marked as kept, so its destructor does not remove the folder that now belongs to
// the new object.
TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept
    : path_(std::move(other.path_)), kept_(std::exchange(other.kept_, true)) {}

TemporaryFolder::~TemporaryFolder() {
  if (kept_ || path_.empty()) return;
  std::error_code ignored;
  // The overload with an error code reports failures without throwing a filesystem error out of
  // the destructor.
  std::filesystem::remove_all(path_, ignored);
}

Expected<NewFile, std::error_code> create_new_file(const std::filesystem::path& folder, std::string_view prefix) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::filesystem::path path = folder / (std::string(prefix) + random_suffix());
    // O_EXCL makes the open fail with EEXIST when the name exists, even as a dangling link.
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.valid()) return NewFile{std::move(file), std::move(path)};
    if (errno != EEXIST) return Unexpected(last_system_error());
  }
  return Unexpected(std::make_error_code(std::errc::file_exists));
}

std::error_code sync_directory(const std::filesystem::path& folder) {
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) return last_system_error();
  if (::fsync(directory.get()) != 0) return last_system_error();
  return {};
}

}  // namespace tolvane::backup
