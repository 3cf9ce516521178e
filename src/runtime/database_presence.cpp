#include "runtime/database_presence.h"

#include <fmt/format.h>

#include "backup/file_system.h"
#include "util/text.h"

namespace tolvane::runtime {
namespace {

constexpr std::string_view kMarkerText =
    "Tolvane keeps this shop's database, tolvane.sqlite3, in this folder. While this file is here, Tolvane will not "
    "start an empty shop if that database goes missing.\n";

std::filesystem::path marker_path(const RuntimePaths& paths) {
  return paths.data_directory / std::string(kDatabaseMarkerName);
}

}  // namespace

Expected<void, std::string> refuse_lost_database(const RuntimePaths& paths) {
  auto& files = backup::real_file_system();
  if (!files.exists(marker_path(paths)) || files.exists(paths.database_path)) return {};
  return Unexpected(fmt::format(
      "Tolvane will not start: the shop database {} is missing, and starting would replace the shop with an empty "
      "one. The shop's backups are in {}.",
      path_text(paths.database_path), path_text(paths.backup_directory)));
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
