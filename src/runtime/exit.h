#pragma once
// The exit handler: the first exit request of the process is looked at once:
// a support session still open is ended, and the request is held while an
// on-exit backup runs when the shop's schedule asks for one. Every later
// request passes.

#include <functional>
#include <optional>
#include <string>

#include "backup/backup_activity.h"
#include "runtime/state.h"
#include "runtime/task_pool.h"

namespace tolvane::runtime {

enum class ExitDecision { proceed, hold };

struct ExitRequest {
  std::optional<int> code;  // the code the request carried, if any
};

// Asks the shell to end the event loop with a code; callable from any thread.
using ExitApplication = std::function<void(int code)>;

// Called by the shell for every exit request, on the event-loop thread. The
// first request ends a support session still open (support_session.h), then
// reads the backup schedule; when it asks for a backup on exit
// the handler answers hold and starts run_exit_backup_then_exit on `pool`.
// Every other request, and the first when no backup is due or the schedule
// cannot be read, proceeds.
ExitDecision handle_exit_requested(const ManagedState& state, const ExitRequest& request, TaskPool& pool,
                                   ExitApplication exit_application);

// How far the exit backup is, in the person's words, for the window shown
// while the program ends.
struct ExitBackupProgress {
  std::string step;
  std::optional<double> fraction;  // 0 to 1, while the archive is packed
};

// The window's words and bar for a backup's activity; none is a backup
// waiting for the lock. The bar has a value only while the archive is packed,
// so it never stands full while a check still runs.
[[nodiscard]] ExitBackupProgress describe_exit_backup_progress(const std::optional<backup::BackupActivity>& activity);

// What the backup the exit waits for is doing; absent before start-up has
// opened a shop. Any thread may call.
[[nodiscard]] std::optional<ExitBackupProgress> exit_backup_progress(const ManagedState& state);

// The exit backup has ended and the person asked for the shop again
// meanwhile: it stays open, and its next exit request is looked at as the
// first was (a support session ended, a backup on exit made again).
void reopen_after_exit_backup(const ManagedState& state);

// Runs one automatic backup under the lock, once a backup or restore that
// holds it has ended; logs a failure at warn level
// (target `tolvane_lib`) as "on-exit backup failed: {}", then asks the
// application to exit with code 0, whatever code the first request carried.
void run_exit_backup_then_exit(const BackupPaths& paths, const ExitApplication& exit_application);

}  // namespace tolvane::runtime
