#pragma once
// The least any backup that copies the live shop safely, checks the copy and
// packs it can cost on this machine: SQLite's online copy of the live file
// into a new one, then, side by side, SQLite's own integrity check and
// foreign-key check of that copy (each on a read-write connection of its
// own, CHECK constraints included) and the copy with the attachments deflated
// by every core in blocks and read back once (deflate_floor.h). No hashing,
// manifest, syncing or whole-archive check.
//
//   CheckedCopyFloor floor = copy_check_and_deflate(live, attachments, scratch, std::thread::hardware_concurrency());

#include <filesystem>
#include <vector>

#include "deflate_floor.h"

namespace tolvane::bench {

struct CheckedCopyFloor {
  DeflateFloor deflate;
};

// Copies `live` into `scratch`/"floor-copy.sqlite3" (replacing it), then
// checks that copy while `threads` workers deflate it and `attachments` into
// `scratch`/"floor.deflate". Throws when a step fails or a check finds a fault.
CheckedCopyFloor copy_check_and_deflate(const std::filesystem::path& live,
                                        const std::vector<std::filesystem::path>& attachments,
                                        const std::filesystem::path& scratch, unsigned threads);

}  // namespace tolvane::bench
