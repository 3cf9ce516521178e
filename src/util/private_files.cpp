/*
 * Creates folders and files with owner-only modes, and takes group and other permissions off an
 * existing tree. The create functions accept a folder or file that is already there and leave its
 * mode alone; keep_to_owner is what tightens existing entries. It carries on past an entry it
 * cannot change, counting the failures and keeping the first path and error.
 */
#include "util/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {
namespace {

constexpr mode_t kGroupAndOthers = 077;

std::error_code last_error() { return {errno, std::generic_category()}; }

// Takes the group's and others' bits off one entry; `follow` for the root,
// which may itself be a link to the folder.
std::error_code keep_entry_to_owner(const std::filesystem::path& path, bool follow) {
  struct stat status {};
  if ((follow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0) return last_error();
  // A link met in the walk is skipped because chmod would follow it and change its target instead.
  if (S_ISLNK(status.st_mode) || (status.st_mode & kGroupAndOthers) == 0) return {};
  // The 07777 mask drops the file type bits and keeps setuid, setgid and sticky: 0755 becomes
  // 0700, 0640 becomes 0600.
  if (::chmod(path.c_str(), status.st_mode & 07777 & ~kGroupAndOthers) != 0) return last_error();
  return {};
}

}  // namespace

std::error_code create_private_directories(const std::filesystem::path& path) {
  std::error_code looked;
  if (std::filesystem::is_directory(path, looked)) return {};
  // Parents are made first. The recursion ends at an existing folder, at the empty parent of a
  // relative path, or at the root, which is its own parent.
  if (const std::filesystem::path parent = path.parent_path(); !parent.empty() && parent != path)
    if (const std::error_code error = create_private_directories(parent)) return error;
  if (::mkdir(path.c_str(), kPrivateFolderMode) == 0) return {};
  const std::error_code error = last_error();
  if (error != std::errc::file_exists) return error;
  if (std::filesystem::is_directory(path, looked)) return {};  // made meanwhile, or a trailing separator
  return std::make_error_code(std::errc::not_a_directory);
}

std::error_code create_private_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return errno == EEXIST ? std::error_code() : last_error();
  return ::close(fd) == 0 ? std::error_code() : last_error();
}

OwnerOnlyPass keep_to_owner(const std::filesystem::path& root) {
  OwnerOnlyPass pass;
  const auto note = [&pass](const std::filesystem::path& path, std::error_code error) {
    if (!error) return;
    if (pass.failures++ == 0) {
      pass.first_failed = path;
      pass.first_error = error;
    }
  };
  note(root, keep_entry_to_owner(root, true));
  std::error_code walked;
  std::filesystem::recursive_directory_iterator entries(root, walked), end;
  for (; !walked && entries != end; entries.increment(walked))
    note(entries->path(), keep_entry_to_owner(entries->path(), false));
  // An error that stopped the walk is counted against the root; after a complete walk, note does
  // nothing.
  note(root, walked);
  return pass;
}

}  // namespace tolvane
