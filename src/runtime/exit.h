#pragma once
// The exit handler: the first exit request of the process is looked at once:
// a support session still open is ended, and the request is held while an
// on-exit backup runs when the shop's schedule asks for one. Every later
// request passes.

#include <functional>
#include <optional>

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

// Runs one automatic backup under the lock, once a backup or restore that
// holds it has ended; logs a failure at warn level
// (target `tolvane_lib`) as "on-exit backup failed: {}", then asks the
// application to exit with code 0, whatever code the first request carried.
void run_exit_backup_then_exit(const BackupPaths& paths, const ExitApplication& exit_application);

}  // namespace tolvane::runtime
