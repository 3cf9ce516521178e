// The `settings` table: one row per dotted key with a JSON value.
//
// Readers and writers work on the caller's connection; writers take part in
// the caller's transaction. An absent row reads as none and the caller applies
// the key's default.
//
//   auto retention = read_backup_retention(connection);          // none -> 14 days
//   auto saved = save_application_setting(connection, kAppearanceModeKey, "dark");
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

inline constexpr std::string_view kAppearanceModeKey = "appearance.mode";
inline constexpr std::string_view kBackupScheduleKey = "backups.schedule";
inline constexpr std::string_view kBackupRetentionKey = "backups.retention";
inline constexpr std::string_view kShopLogoPathKey = "shop.logo_path";

// The stored JSON string of `key` as plain text; Decode when it is not a JSON string.
[[nodiscard]] RepositoryResult<std::optional<std::string>> read_setting_json(database::Connection& connection,
                                                                             std::string_view key);
// The stored JSON boolean of security.login_enabled (database::kLoginEnabledKey,
// which database::sign_in_required reads afresh); Decode for anything else.
[[nodiscard]] RepositoryResult<std::optional<bool>> read_login_enabled(database::Connection& connection);
// The stored whole number of days of backups.retention (0 to 4,294,967,295).
[[nodiscard]] RepositoryResult<std::optional<std::uint32_t>> read_backup_retention(database::Connection& connection);

// Upserts `key` with `text` as a JSON string, group 'application' for a new
// row, not sensitive, updated now.
[[nodiscard]] RepositoryResult<void> save_application_setting(database::Connection& connection, std::string_view key,
                                                              std::string_view text);
[[nodiscard]] RepositoryResult<void> save_login_enabled(database::Connection& connection, bool enabled);
[[nodiscard]] RepositoryResult<void> save_backup_retention(database::Connection& connection, std::uint32_t days);

}  // namespace tolvane::repository
