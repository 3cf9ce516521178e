#pragma once
// The least any backup of the shop can cost on this machine, doing what every
// backup must do, through the plain SQLite C API and zlib:
//   1. SQLite's online copy of the live file into a new one (every page in
//      one step, unsynced), turned to journal_mode DELETE and optimised;
//   2. side by side, the checks of that copy as our backup shares them out
//      (checks_floor.h) and the copy with the attachments packed: each file's
//      SHA-256, the same block compression, the blocks written, the archive
//      flushed to the disk and read back once for its SHA-256
//      (packing_floor.h).
// Nothing waits on the checks but the end. No ZIP headers, manifest,
// attachment rows or checks of the archive's entries.
//
//   PackedPayload packed = run_backup_floor(live, attachments, scratch, threads);

#include <filesystem>
#include <vector>

#include "packing_floor.h"

namespace tolvane::bench {

// Copies `live` into `scratch`/"floor-copy.sqlite3" and packs it with
// `attachments` into `scratch`/"floor.archive" (replacing both), with
// `threads` checkers and `threads` deflating workers. Throws when a step
// fails or a check finds a fault.
PackedPayload run_backup_floor(const std::filesystem::path& live, const std::vector<std::filesystem::path>& attachments,
                               const std::filesystem::path& scratch, unsigned threads);

}  // namespace tolvane::bench
