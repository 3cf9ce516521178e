#pragma once
// The shop's backup schedule, setting `backups.schedule`: a JSON string
// "daily", "on_exit", "daily_and_on_exit" or "disabled". A shop that never
// stored one (set up without the first-run screens) has no automatic
// backups, and its Backups screen says so.
//
//   auto schedule = read_backup_schedule(database_file);
//   if (schedule && schedule->daily) ...

#include <filesystem>
#include <string_view>

#include "database/database_error.h"

namespace tolvane::backup {

// The schedule a shop without a stored `backups.schedule` row has, as the
// shop settings answer it.
inline constexpr std::string_view kUnstoredBackupSchedule = "disabled";

struct BackupSchedule {
  bool daily = false;
  bool on_exit = false;
};

// The flags a stored schedule text gives; any other text gives neither.
[[nodiscard]] BackupSchedule backup_schedule_of(std::string_view text);

// Only a database that cannot be opened is an error; no row reads as
// kUnstoredBackupSchedule; a value that is not a JSON string, a failed query
// or any other text (such as "disabled") gives neither flag.
[[nodiscard]] database::DatabaseResult<BackupSchedule> read_backup_schedule(const std::filesystem::path& database_file);

}  // namespace tolvane::backup
