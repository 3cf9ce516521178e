/*
 * Records the names of the database's files once, with the device and inode of those that exist
 * and of their folder, then judges an existing path by identity and a missing one by folder and
 * name.
 */
#include "database/shop_database_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace tolvane::database {
namespace {

// The database file itself, and what SQLite keeps or looks for beside it.
constexpr std::array<const char*, 4> kSuffixes = {"", "-wal", "-shm", "-journal"};

std::filesystem::path folder_of(const std::filesystem::path& path) {
  // A bare file name has an empty parent path, which stat() would not find, so the working
  // directory is named instead.
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

ShopDatabaseFiles::ShopDatabaseFiles(const std::filesystem::path& database) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(database, error);
  if (error) real = database;
  for (const char* suffix : kSuffixes) {
    const std::filesystem::path file = real.native() + suffix;
    // The name is kept even when the file does not exist yet, so that include recognises a -wal
    // path before SQLite creates the log.
    names_.push_back(file.filename().native());
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) files_.push_back({status.st_dev, status.st_ino});
  }
  struct stat folder {};
  if (::stat(folder_of(real).c_str(), &folder) == 0) folder_ = Identity{folder.st_dev, folder.st_ino};
}

bool ShopDatabaseFiles::include(const std::filesystem::path& path) const {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0)
    return std::find(files_.begin(), files_.end(), Identity{status.st_dev, status.st_ino}) != files_.end();
  if (errno != ENOENT || !folder_) return false;
  struct stat folder {};
  return ::stat(folder_of(path).c_str(), &folder) == 0 && Identity{folder.st_dev, folder.st_ino} == *folder_ &&
         std::find(names_.begin(), names_.end(), path.filename().native()) != names_.end();
}

}  // namespace tolvane::database
