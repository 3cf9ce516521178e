#pragma once
// Runs one job on a fresh thread with a stack of a chosen size and waits for
// it. std::thread cannot choose its stack size, so this goes to pthreads.
//
//   if (!run_on_thread_with_stack(kContextStackBytes, [&] { build(); }))
//     fail("unable to create thread with 8MiB stack");

#include <cstddef>
#include <functional>

namespace tolvane::app {

// False when the thread could not be started; the job then has not run.
// The job must not throw.
[[nodiscard]] bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& job);

}  // namespace tolvane::app
