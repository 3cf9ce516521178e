#include "runtime/database_presence.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "backup/file_system.h"
#include "util/file_descriptor.h"
#include "util/text.h"

namespace tolvane::runtime {
namespace {

constexpr std::string_view kMarkerText =
    "Tolvane keeps this shop's database, tolvane.sqlite3, in this folder. While this file is here, Tolvane will not "
    "start an empty shop if that database goes missing.\n";

std::filesystem::path marker_path(const RuntimePaths& paths) {
  return paths.data_directory / std::string(kDatabaseMarkerName);
}

// Every SQLite database file opens with this text, in its 100-byte header.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::size_t kSqliteHeaderBytes = 100;

// True when the file is there and can be read but cannot hold a database: cut
// to nothing or inside the header (a copy that failed, a disk that filled), or
// not starting as one. SQLite would take it for a new, empty database. A file
// that cannot be read is left to the open, which names why.
bool holds_no_database(const std::filesystem::path& database) {
  FileDescriptor file(::open(database.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return false;
  std::array<char, kSqliteHeaderBytes> header{};
  std::size_t filled = 0;
  while (filled < header.size()) {
    const ssize_t read = ::read(file.get(), header.data() + filled, header.size() - filled);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    if (read == 0) break;
    filled += static_cast<std::size_t>(read);
  }
  return filled < header.size() || std::string_view(header.data(), kSqliteMagic.size()) != kSqliteMagic;
}

std::string refusal(const RuntimePaths& paths, std::string_view what_happened) {
  return fmt::format(
      "Tolvane will not start: the shop database {} {}, and starting would replace the shop with an empty one. The "
      "shop's backups are in {}.",
      path_text(paths.database_path), what_happened, path_text(paths.backup_directory));
}

}  // namespace

Expected<void, std::string> refuse_lost_database(const RuntimePaths& paths) {
  auto& files = backup::real_file_system();
  if (!files.exists(marker_path(paths))) return {};
  if (!files.exists(paths.database_path)) return Unexpected(refusal(paths, "is missing"));
  if (holds_no_database(paths.database_path)) return Unexpected(refusal(paths, "holds no shop data"));
  return {};
}

Expected<void, std::string> remember_database(const RuntimePaths& paths) {
  auto& files = backup::real_file_system();
  const std::filesystem::path marker = marker_path(paths);
  if (files.exists(marker)) return {};
  if (const std::error_code error = files.write_file_durably(marker, kMarkerText))
    return Unexpected(fmt::format("Tolvane could not write {}: {}", path_text(marker), error.message()));
  return {};
}

}  // namespace tolvane::runtime
