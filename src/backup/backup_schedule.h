#pragma once
// The shop's backup schedule, setting `backups.schedule`: a JSON string
// "daily", "on_exit" or "daily_and_on_exit".
//
//   auto schedule = read_backup_schedule(database_file);
//   if (schedule && schedule->daily) ...

#include <filesystem>

#include "database/database_error.h"

namespace tolvane::backup {

struct BackupSchedule {
  bool daily = false;
  bool on_exit = false;
};

// Only a database that cannot be opened is an error; no row, a value that is
// not a JSON string, a failed query or any other text (such as "disabled")
// gives neither flag.
[[nodiscard]] database::DatabaseResult<BackupSchedule> read_backup_schedule(const std::filesystem::path& database_file);

}  // namespace tolvane::backup
