#include "database/database_file_start.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace tolvane::database {
namespace {

// An sqlite3_file the default file layer opened, closed when it goes.
class LayerFile {
 public:
  explicit LayerFile(sqlite3_vfs& vfs) : storage_(static_cast<std::size_t>(vfs.szOsFile)) {}
  LayerFile(const LayerFile&) = delete;
  LayerFile& operator=(const LayerFile&) = delete;
  ~LayerFile() {
    if (opened()) file()->pMethods->xClose(file());
  }

  sqlite3_file* file() { return reinterpret_cast<sqlite3_file*>(storage_.data()); }
  // The layer closes whatever it set methods for, even after a failed open.
  bool opened() { return file()->pMethods != nullptr; }

 private:
  // Zeroed, so that an open that sets no methods leaves none; new[] aligns
  // it for any of the layer's fields.
  std::vector<unsigned char> storage_;
};

}  // namespace

std::optional<std::string> read_database_file_start(const std::filesystem::path& path, std::size_t limit) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (vfs == nullptr) return std::nullopt;
  // The layer reads names as it makes them: full, and ended by two NULs.
  std::string name(static_cast<std::size_t>(vfs->mxPathname) + 2, '\0');
  if (vfs->xFullPathname(vfs, path.c_str(), vfs->mxPathname + 1, name.data()) != SQLITE_OK) return std::nullopt;
  LayerFile opened(*vfs);
  int flags_out = 0;
  // As a main database file, which the layer matches with the connections'
  // own handles of the same file and their locks.
  if (vfs->xOpen(vfs, name.c_str(), opened.file(), SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags_out) != SQLITE_OK)
    return std::nullopt;
  sqlite3_int64 size = 0;
  if (opened.file()->pMethods->xFileSize(opened.file(), &size) != SQLITE_OK) return std::nullopt;
  std::string bytes(std::min(limit, static_cast<std::size_t>(size)), '\0');
  if (bytes.empty()) return bytes;
  if (opened.file()->pMethods->xRead(opened.file(), bytes.data(), static_cast<int>(bytes.size()), 0) != SQLITE_OK)
    return std::nullopt;
  return bytes;
}

}  // namespace tolvane::database
