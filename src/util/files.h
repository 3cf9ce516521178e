#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace tolvane {

// Who may read a file written for the person at the computer.
enum class FileReaders { everyone, owner_only };

// Writes `bytes` to a new `.part` sibling of `target` (what stood at that name
// is removed first, never written through), syncs it and renames it over
// `target`, so readers see the old file or the whole new one. An owner-only
// file is 0600 from its first byte; otherwise it is 0644 less the file mode
// mask. On failure the `.part` file is removed and `target` is untouched; the
// error is the system's text.
[[nodiscard]] Expected<void, std::string> write_file_atomically(const std::filesystem::path& target,
                                                                std::string_view bytes, FileReaders readers);

// Writes all of `bytes` to the open file `fd`, going on after short writes
// and interruptions; false with errno set when a write fails.
[[nodiscard]] bool write_all(int fd, std::string_view bytes);

// True when `path` names something that exists (links followed); a path that
// cannot be looked at counts as missing.
[[nodiscard]] bool path_exists(const std::filesystem::path& path);

// The first `limit` bytes of the regular file at `path` (links followed), or
// all of it when shorter; none when nothing is there, it cannot be read, or it
// is not a regular file. Never waits on a FIFO or reads past `limit`, so a
// small file another program may have replaced is read safely.
[[nodiscard]] std::optional<std::string> read_regular_file_start(const std::filesystem::path& path, std::size_t limit);

}  // namespace tolvane
