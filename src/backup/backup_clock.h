#pragma once
// The clock a backup is stamped with: the operating system's own, which no
// test override of the repository's clock moves.
//
//   auto created_at = now_unix_ms_system();
//   if (!created_at) return Unexpected(std::move(created_at).error());

#include <cstdint>

#include "backup/backup_error.h"

namespace tolvane::backup {

// The system time as whole seconds x 1000 plus the whole milliseconds of the
// remainder. A clock before 1970 is InvalidArchive.
[[nodiscard]] BackupResult<std::int64_t> now_unix_ms_system();

}  // namespace tolvane::backup
