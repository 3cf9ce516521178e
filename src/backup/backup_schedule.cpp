/*
 * Reads the stored schedule setting on its own connection and turns its text into two independent
 * flags.
 */
#include "backup/backup_schedule.h"

#include "database/connection.h"
#include "util/json.h"

namespace tolvane::backup {

// Matching is exact: "daily_and_on_exit" sets both flags, "Daily" neither.
BackupSchedule backup_schedule_of(std::string_view text) {
  return BackupSchedule{text == "daily" || text == "daily_and_on_exit",
                        text == "on_exit" || text == "daily_and_on_exit"};
}

database::DatabaseResult<BackupSchedule> read_backup_schedule(const std::filesystem::path& database_file) {
  auto connection = database::open_connection(database_file);
  if (!connection) return Unexpected(connection.error());
  try {
    auto query = connection->prepare("SELECT value_json FROM settings WHERE key='backups.schedule'");
    if (!query.step()) return backup_schedule_of(kUnstoredBackupSchedule);
    // With exceptions turned off, malformed JSON parses to a discarded value, which is not a
    // string and so ends in the branch below.
    const Json value = Json::parse(query.column_text(0), nullptr, false);
    if (!value.is_string()) return BackupSchedule{};
    return backup_schedule_of(value.get_ref<const std::string&>());
  } catch (const database::SqliteError&) {
    return BackupSchedule{};
  }
}

}  // namespace tolvane::backup
