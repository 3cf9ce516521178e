#pragma once
// Whether this process holds a POSIX lock on a file, as /proc/locks lists
// them: SQLite's locks on the shop database are such locks, and closing any
// descriptor of the process on the file drops them all.
//
//   EXPECT_TRUE(holds_a_lock_on(database)) << "Tolvane still holds its lock";

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tolvane::testing {

inline bool holds_a_lock_on(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return false;
  const std::string owner = std::to_string(::getpid());
  const std::string inode = std::to_string(status.st_ino);
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, device;
    fields >> number >> kind;
    if (kind == "->") fields >> kind;  // one waiting for a lock
    fields >> mode >> access >> pid >> device;
    if (kind == "POSIX" && pid == owner && device.substr(device.rfind(':') + 1) == inode) return true;
  }
  return false;
}

}  // namespace tolvane::testing
