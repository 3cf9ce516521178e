#pragma once
// The exit handler: the first exit request of the process is looked at once,
// and held while an on-exit backup runs when the shop's schedule asks for one.
// Every later request passes.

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

// Called by the shell for every exit request, on the event-loop thread. When
// it answers hold, the handler has started the on-exit backup on `pool`, and
// that task calls `exit_application` with the request's own code (0 when it
// carried none) once the backup has ended.
ExitDecision handle_exit_requested(const ManagedState& state, const ExitRequest& request, TaskPool& pool,
                                   ExitApplication exit_application);

}  // namespace tolvane::runtime
