#pragma once
// The one shop setting read below the repository: whether staff must sign in
// before changing records (`security.login_enabled`), which the Service Admin
// set-up checks as well as every repository change.
//
//   if (sign_in_required(database_file) && !session.current()) return refuse(...);

#include <filesystem>
#include <string_view>

namespace tolvane::database {

inline constexpr std::string_view kLoginEnabledKey = "security.login_enabled";

// Whether staff must sign in, read afresh from the database file. Stored true,
// or anything that is not JSON true, false or null, means yes; no row, false
// or null means no. A database that cannot be opened or read means yes, so a
// fault never opens the shop's records.
[[nodiscard]] bool sign_in_required(const std::filesystem::path& database_path);

}  // namespace tolvane::database
