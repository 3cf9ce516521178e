#pragma once
// The shop's appearance setting (`appearance.mode`) as the desktop window
// needs it before the page loads, so a dark shop never opens on a light window.
//
//   const AppearanceMode mode = read_appearance_mode(application->database.path);

#include <filesystem>

namespace tolvane::runtime {

enum class AppearanceMode { light, dark, system };

// The stored mode, read afresh from the database file. No row, a value other
// than the JSON strings "light", "dark" and "system", or a database that
// cannot be read gives `system`: the window then follows the desktop, as the
// page does for that setting.
[[nodiscard]] AppearanceMode read_appearance_mode(const std::filesystem::path& database_file);

}  // namespace tolvane::runtime
