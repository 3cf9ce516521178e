#pragma once
// The shop database's own files, told apart from a path that comes from
// outside: a file to attach, an archive to restore, the place to save a
// report, an entry of the attachments folder or of the backups folder. Such
// a path may be the database under another name (a hard link), lead to it (a
// symbolic link), or name its log, its shared-memory index or a rollback
// journal beside it. Closing a descriptor of ours on the live file drops every
// lock SQLite holds on it (POSIX), and writing one of them destroys the shop,
// so such a path is refused before anything is opened: what stat() says of it
// decides, and nothing is opened here.
//
//   const database::ShopDatabaseFiles shop_files(database);
//   if (shop_files.include(source)) return refuse("… it is the shop's own database file.");

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::database {

class ShopDatabaseFiles {
 public:
  // The files of `database` as they are now: the file, and its -wal, -shm
  // and -journal where they are (beside the file a link points to, where
  // SQLite finds them).
  explicit ShopDatabaseFiles(const std::filesystem::path& database);

  // Whether `path`, links followed, is one of those files (the same device
  // and inode: a hard link is the same file), or, where nothing is, names
  // one of them in the database's folder: a file written there would be read
  // as the database's own.
  [[nodiscard]] bool include(const std::filesystem::path& path) const;

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
  };

  std::vector<Identity> files_;
  std::optional<Identity> folder_;
  std::vector<std::string> names_;
};

}  // namespace tolvane::database
