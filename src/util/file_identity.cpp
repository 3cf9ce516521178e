/*
 * Turns one stat call into a comparable snapshot of a regular file; a failed lookup and a
 * directory or other non-regular target both give an empty result, so two such results compare
 * equal.
 */
#include "util/file_identity.h"

#include <sys/stat.h>

namespace tolvane {

std::optional<FileIdentity> file_identity_of(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino),
                      static_cast<std::int64_t>(status.st_size),
                      status.st_mtim.tv_sec,
                      status.st_mtim.tv_nsec,
                      status.st_ctim.tv_sec,
                      status.st_ctim.tv_nsec};
}

}  // namespace tolvane
