#pragma once
// The worker pool on which asynchronous commands and background jobs run.
//
//   TaskPool pool(4);
//   pool.post([] { slow_work(); });
//
// Destroying the pool waits for the tasks already posted.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <thread>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace tolvane::runtime {

// The window's pool size, which the test host shares so that the page's
// requests are served side by side as they are at the desk: one worker per
// core, and at least two, so that one long job never holds up every command.
inline std::size_t worker_count() { return std::max(2u, std::thread::hardware_concurrency()); }

class TaskPool {
 public:
  explicit TaskPool(std::size_t threads) : pool_(threads) {}
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  ~TaskPool() { pool_.join(); }

  void post(std::function<void()> task) { asio::post(pool_, std::move(task)); }
  // Waits for every posted task; later posts are refused.
  void join() { pool_.join(); }

 private:
  asio::thread_pool pool_;
};

}  // namespace tolvane::runtime
