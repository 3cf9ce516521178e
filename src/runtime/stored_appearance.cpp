#include "runtime/stored_appearance.h"

#include <optional>
#include <string>

#include "backup/file_system.h"
#include "database/immutable_connection.h"
#include "repository/core/settings_store.h"
#include "util/files.h"

namespace tolvane::runtime {
namespace {

std::filesystem::path shown_appearance_file(const std::filesystem::path& data_directory) {
  return data_directory / std::string(kShownAppearanceName);
}

// Longer than any word the file holds: whatever stands in the file's place,
// the window's start reads no more than this.
constexpr std::size_t kShownAppearanceReadLimit = 16;

std::optional<AppearanceMode> read_shown_appearance(const std::filesystem::path& data_directory) {
  const auto bytes = read_regular_file_start(shown_appearance_file(data_directory), kShownAppearanceReadLimit);
  if (!bytes) return std::nullopt;
  const std::string_view word = std::string_view(*bytes).substr(0, bytes->find('\n'));
  if (word == "light") return AppearanceMode::light;
  if (word == "dark") return AppearanceMode::dark;
  return std::nullopt;
}

}  // namespace

AppearanceMode read_appearance_mode(const std::filesystem::path& database_file) {
  // The window asks before start-up has checked the file, which may be
  // missing or damaged, or have a -wal beside it start-up will refuse to
  // apply: it is read as its own bytes, its -wal and -shm neither read nor
  // touched, so a refused start finds every file as it was. A setting
  // changed since the last checkpoint is then missed, and the page, once
  // open, shows its own.
  auto connection = database::open_immutable_connection(database_file);
  if (!connection) return AppearanceMode::system;
  try {
    const auto stored = repository::read_setting_json(*connection, repository::kAppearanceModeKey);
    if (!stored || !*stored) return AppearanceMode::system;
    if (**stored == "light") return AppearanceMode::light;
    if (**stored == "dark") return AppearanceMode::dark;
  } catch (const database::SqliteError&) {
    // An unreadable setting leaves the choice to the desktop.
  }
  return AppearanceMode::system;
}

std::error_code remember_shown_appearance(const std::filesystem::path& data_directory, AppearanceMode shown) {
  if (shown == AppearanceMode::system) return std::make_error_code(std::errc::invalid_argument);
  if (read_shown_appearance(data_directory) == shown) return {};
  const std::string_view word = shown == AppearanceMode::dark ? "dark\n" : "light\n";
  return backup::real_file_system().write_file_durably(shown_appearance_file(data_directory), word);
}

AppearanceMode starting_appearance(const std::filesystem::path& data_directory,
                                   const std::filesystem::path& database_file) {
  if (const auto shown = read_shown_appearance(data_directory)) return *shown;
  return read_appearance_mode(database_file);
}

}  // namespace tolvane::runtime
