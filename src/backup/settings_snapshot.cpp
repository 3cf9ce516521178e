/*
 * Copies row 1 of shop_profile and then the settings rows into one snapshot over the caller's
 * connection, and turns a thrown SqliteError into a returned BackupError.
 */
#include "backup/settings_snapshot.h"

namespace tolvane::backup {

BackupError sqlite_backup_error(const database::SqliteError& error) {
  return BackupError::of(BackupErrorKind::Sqlite, error.what());
}

BackupResult<RestorationSettingsSnapshot> read_restoration_settings_snapshot(database::Connection& connection) {
  try {
    RestorationSettingsSnapshot snapshot;
    auto shop = connection.prepare(
        "SELECT public_id, shop_name, timezone, currency_code, demo_mode FROM shop_profile WHERE id = 1");
    // A query without rows ends without throwing, so the absent profile needs a failure of its
    // own.
    if (!shop.step()) return backup_failure(BackupErrorKind::Sqlite, "query returned no rows");
    snapshot.shop = {shop.column_text(0), shop.column_text(1), shop.column_text(2), shop.column_text(3),
                     shop.column_int64(4) != 0};
    // The fixed key order lets two snapshots of equal settings list them alike when
    // check_restoration_settings compares them.
    auto settings =
        connection.prepare("SELECT key, setting_group, value_json, is_sensitive FROM settings ORDER BY key");
    while (settings.step())
      snapshot.settings.push_back(
          {settings.column_text(0), settings.column_text(1), settings.column_text(2), settings.column_int64(3) != 0});
    return snapshot;
  } catch (const database::SqliteError& error) {
    return Unexpected(sqlite_backup_error(error));
  }
}

}  // namespace tolvane::backup
