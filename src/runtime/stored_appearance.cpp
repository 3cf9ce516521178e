#include "runtime/stored_appearance.h"

#include "database/connection.h"
#include "repository/core/settings_store.h"

namespace tolvane::runtime {

AppearanceMode read_appearance_mode(const std::filesystem::path& database_file) {
  auto connection = database::open_kept_connection(database_file);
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

}  // namespace tolvane::runtime
