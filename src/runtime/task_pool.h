#pragma once
// The worker pool on which asynchronous commands and background jobs run.
//
//   TaskPool pool(4);
//   pool.post([] { slow_work(); });
//
// Destroying the pool waits for the tasks already posted.

#include <cstddef>
#include <functional>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace tolvane::runtime {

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
