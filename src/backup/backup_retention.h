#pragma once
// Keeping the automatic backups within the shop's retention setting
// (`backups.retention`, the number of automatic archives to keep; 14 when
// unset). Without it, automatic archives fill the disk until every backup
// fails.
//
//   auto pruned = prune_automatic_backups(paths, created.history_id);
//   if (!pruned) log(pruned.error().technical_text());  // the backup itself stands
//
// Only completed automatic archives are ever removed, the oldest first (those
// stamped after now, by a clock that ran ahead, before all others), and
// never the one just written; manual, pre-import and pre-restore archives are
// kept whatever their number. Run under the backup operation lock.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "backup/backup_error.h"
#include "runtime/state.h"

namespace tolvane::backup {

inline constexpr std::uint32_t kDefaultBackupRetention = 14;

// A completed automatic backup in the history.
struct AutomaticArchive {
  std::int64_t history_id = 0;
  std::string archive_name;
};

// The archives of `newest_first` beyond the first `keep`, without
// `just_written`.
[[nodiscard]] std::vector<AutomaticArchive> automatic_archives_beyond_retention(
    std::span<const AutomaticArchive> newest_first, std::uint32_t keep, std::int64_t just_written);

// Removes each archive beyond the retention from the backups folder and marks
// its history row `deleted`; answers how many. A retention of 0 is
// InvalidRetentionPolicy and removes nothing; a database failure is Database;
// an archive that cannot be removed is Io "removing expired backup archive".
[[nodiscard]] BackupResult<std::size_t> prune_automatic_backups(const runtime::BackupPaths& paths,
                                                                std::int64_t just_written);

}  // namespace tolvane::backup
