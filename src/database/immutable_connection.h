#pragma once
// A look at the live database file that changes nothing (untouched_look.h).
// Defined with the other openers in connection.cpp.

#include <filesystem>

#include "database/connection.h"

namespace tolvane::database {

// open_read_only_connection as a look that changes nothing: SQLite reads the
// file as one nothing changes while it is open (its immutable file), takes no
// lock, and neither reads nor makes a -wal, -shm or journal beside it, so it
// sees the file's own bytes and leaves everything as it was. In defensive
// mode; no busy timeout, as it waits for no lock.
[[nodiscard]] DatabaseResult<Connection> open_immutable_connection(const std::filesystem::path& path);

}  // namespace tolvane::database
