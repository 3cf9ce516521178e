#pragma once
// How the test host ends: SIGTERM or SIGINT is the window's close button.
// Both signals are blocked in every thread and taken by the main thread with
// sigwait, so no signal handler ever runs inside the servers.
//
//   const sigset_t stop_signals = block_stop_signals();  // before any thread starts
//   ...
//   wait_for_stop_signal(stop_signals);
//   return run_exit_handler(loop, state, pool);

#include <csignal>

#include "runtime/state.h"
#include "runtime/task_pool.h"
#include "testhost/event_loop.h"

namespace tolvane::testhost {

// Blocks SIGTERM and SIGINT in the calling thread and in the threads it
// starts later; answers the set for wait_for_stop_signal.
sigset_t block_stop_signals();

// Waits until one of `signals` arrives.
void wait_for_stop_signal(const sigset_t& signals);

// Runs the exit handler on the loop as the window does for a close request
// without a code. When the handler holds the exit for its backup, waits for
// the exit code it then gives; otherwise answers 0.
int run_exit_handler(EventLoop& loop, const runtime::ManagedState& state, runtime::TaskPool& pool);

}  // namespace tolvane::testhost
