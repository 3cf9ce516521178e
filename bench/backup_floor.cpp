/*
 * Makes the copy first, because the checks and the packing both read it, then runs those two at
 * once: the checks on an async thread, the packing on the caller's. The call returns when both
 * have ended.
 */
#include "backup_floor.h"

#include <future>

#include "bare_database.h"
#include "checks_floor.h"

namespace tolvane::bench {
namespace {

void copy_online(const std::filesystem::path& live, const std::filesystem::path& copy) {
  std::filesystem::remove(copy);
  const BareDatabase source(live, SQLITE_OPEN_READONLY);
  const BareDatabase destination(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  destination.exec("PRAGMA synchronous = OFF");
  sqlite3_backup* backup = sqlite3_backup_init(destination.handle(), "main", source.handle(), "main");
  if (backup == nullptr) destination.fail("starting the online copy");
  const int stepped = sqlite3_backup_step(backup, -1);
  // Finishing comes first in the condition because it releases the backup whatever the step gave.
  // The step's own result is tested too, since finish still returns SQLITE_OK after a step stopped
  // by SQLITE_BUSY.
  if (sqlite3_backup_finish(backup) != SQLITE_OK || stepped != SQLITE_DONE) destination.fail("copying online");
  destination.exec("PRAGMA journal_mode = DELETE");
  destination.exec("PRAGMA optimize");
}

}  // namespace

PackedPayload run_backup_floor(const std::filesystem::path& live, const std::vector<std::filesystem::path>& attachments,
                               const std::filesystem::path& scratch, unsigned threads) {
  const std::filesystem::path copy = scratch / "floor-copy.sqlite3";
  copy_online(live, copy);
  auto checked = std::async(std::launch::async, [&] { check_copy_side_by_side(copy, threads); });
  std::vector<std::filesystem::path> payload{copy};
  payload.insert(payload.end(), attachments.begin(), attachments.end());
  PackedPayload packed = pack_payload(payload, scratch / "floor.archive", threads);
  // Rethrows here whatever a check threw on its thread.
  checked.get();
  return packed;
}

}  // namespace tolvane::bench
