#pragma once
// The test host's stand-in for the window's main loop: one thread that runs
// posted tasks one at a time, in order. Synchronous commands, start-up and
// the exit handler run here, as they do on the GTK main thread.
//
//   EventLoop loop;
//   loop.post([] { runs_on_the_loop(); });
//   int answer = loop.call([] { return 42; });  // waits for the result
//
// post and call may be used from any thread except the loop's own (call from
// the loop would wait for itself). Destroying the loop runs the tasks already
// posted, then ends the thread.

#include <functional>
#include <future>
#include <thread>
#include <type_traits>

// After a standard header: asio picks its allocation functions by what the
// standard library has defined when asio's config is first read, and every
// file of the program must pick alike (asio/detail/config.hpp).
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace tolvane::testhost {

class EventLoop {
 public:
  EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;
  ~EventLoop();

  // Queues `task`. A task that throws is logged; the loop keeps running.
  void post(std::function<void()> task);

  // Runs `work` on the loop and answers its result; its exception is
  // rethrown here.
  template <typename Work>
  std::invoke_result_t<Work> call(Work work) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Work>()>>(std::move(work));
    auto result = task->get_future();
    post([task] { (*task)(); });
    return result.get();
  }

 private:
  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> keep_running_;
  std::thread thread_;
};

}  // namespace tolvane::testhost
