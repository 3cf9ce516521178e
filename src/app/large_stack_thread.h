#pragma once
// Runs a job on a fresh thread with a stack of a chosen size. std::thread
// cannot choose its stack size, so this goes to pthreads.
//
//   if (!run_on_thread_with_stack(kContextStackBytes, [&] { build(); }))
//     fail("unable to create thread with 8MiB stack");
//
//   ThreadWithStack start_up;
//   if (!start_up.start(kStackBytes, [this] { open_shop(); })) open_shop();
//   ...                 // the caller goes on while the job runs
//   start_up.join();    // or when start_up goes

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace tolvane::app {

// One job on a thread of its own, waited for by join() or when the object
// goes. The job must not throw.
class ThreadWithStack {
 public:
  ThreadWithStack() = default;
  ThreadWithStack(const ThreadWithStack&) = delete;
  ThreadWithStack& operator=(const ThreadWithStack&) = delete;
  ~ThreadWithStack() { join(); }

  // False when the thread could not be started, or a job started earlier
  // has not been joined; the job then has not run.
  [[nodiscard]] bool start(std::size_t stack_bytes, std::function<void()> job);
  // Waits for the job to end; returns at once when none runs.
  void join();

 private:
  std::function<void()> job_;
  std::optional<pthread_t> thread_;
};

// Runs `job` on a ThreadWithStack and waits for it. False when the thread
// could not be started; the job then has not run.
[[nodiscard]] bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& job);

}  // namespace tolvane::app
