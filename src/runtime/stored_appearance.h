#pragma once
// The light or dark look the desktop window needs before the page loads, so
// its first frame is in the theme the page will show. The page starts in the
// appearance its top bar's switch last showed, which it remembers here too
// (remember_shown_appearance); a page that never said starts in the shop's
// appearance setting (`appearance.mode`).
//
//   const AppearanceMode mode = starting_appearance(paths.data_directory, application->database.path);

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tolvane::runtime {

enum class AppearanceMode { light, dark, system };

// The file in the data folder that holds "light" or "dark".
inline constexpr std::string_view kShownAppearanceName = ".tolvane-appearance";

// The stored mode, read afresh from the database file's own bytes, as a look
// that changes nothing (database/immutable_connection.h): the file is never
// created, and its -wal and -shm are neither read nor touched. No row, a value other than the JSON strings
// "light", "dark" and "system", or a database that is missing or cannot be
// read gives `system`: the window then follows the desktop, as the page does
// for that setting.
[[nodiscard]] AppearanceMode read_appearance_mode(const std::filesystem::path& database_file);

// Keeps the appearance the page shows (`light` or `dark`; `system` is
// `invalid_argument`) for the next start. Writes only a change, owner-only,
// replacing the file whole.
[[nodiscard]] std::error_code remember_shown_appearance(const std::filesystem::path& data_directory,
                                                        AppearanceMode shown);

// The appearance the page will open in: the one it last showed, else the
// shop's stored mode. A remembered file that holds anything but "light" or
// "dark" counts as none; only its first few bytes are read, and only from a
// regular file, so whatever stands in its place cannot hold up the window.
[[nodiscard]] AppearanceMode starting_appearance(const std::filesystem::path& data_directory,
                                                 const std::filesystem::path& database_file);

}  // namespace tolvane::runtime
