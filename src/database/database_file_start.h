#pragma once
// The first bytes of a database file, read through SQLite's own file layer.
//
// SQLite's locks on a file are the process's: closing any descriptor of the
// file drops them all (POSIX), and with them the shared lock that tells
// another program's SQLite this process still uses the file and its log.
// SQLite's layer knows the locks it holds and keeps a file it is asked to
// close open until they are released, so a read through it leaves them as
// they were, whatever connections are open.
//
//   auto page = read_database_file_start(database, 65'536);  // none: no such regular file

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tolvane::database {

// Up to `limit` bytes from the start of the regular file `path`, fewer when it
// is shorter; none when it is missing, not a regular file or cannot be read.
[[nodiscard]] std::optional<std::string> read_database_file_start(const std::filesystem::path& path, std::size_t limit);

}  // namespace tolvane::database
