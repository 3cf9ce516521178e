#pragma once
// Reading the settings snapshot of a database: the shop profile and every
// settings row, as the writer archives them and as restore compares them.
//
//   auto snapshot = read_restoration_settings_snapshot(connection);
//   if (!snapshot) ...  // Sqlite, for instance when shop_profile has no row 1

#include "backup/backup_error.h"
#include "backup/manifest.h"
#include "database/sqlite.h"

namespace tolvane::backup {

// Two queries on `connection`, in this order: the shop_profile row with
// id 1, then "SELECT key, setting_group, value_json, is_sensitive FROM
// settings ORDER BY key". Every failure, a missing profile row included, is
// Sqlite.
[[nodiscard]] BackupResult<RestorationSettingsSnapshot> read_restoration_settings_snapshot(
    database::Connection& connection);

// A SQLite failure as the backup error Sqlite.
[[nodiscard]] BackupError sqlite_backup_error(const database::SqliteError& error);

}  // namespace tolvane::backup
