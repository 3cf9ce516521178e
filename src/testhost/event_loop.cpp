/*
 * Runs posted tasks on one thread that the loop owns, logging what they throw so that one failure
 * does not end the thread.
 */
#include "testhost/event_loop.h"

#include <asio/post.hpp>
#include <exception>

#include "runtime/logging.h"

namespace tolvane::testhost {

// The thread must start last: without the work guard in place, run() could find nothing to do and
// return at once.
EventLoop::EventLoop() : keep_running_(asio::make_work_guard(context_)), thread_([this] { context_.run(); }) {}

EventLoop::~EventLoop() {
  // Must precede the join, since run() does not return while the guard is held.
  keep_running_.reset();
  thread_.join();
}

void EventLoop::post(std::function<void()> task) {
  asio::post(context_, [task = std::move(task)] {
    try {
      task();
    } catch (const std::exception& error) {
      runtime::log_for("tolvane_test_host")->error("a task on the event loop failed: {}", error.what());
    } catch (...) {
      runtime::log_for("tolvane_test_host")->error("a task on the event loop failed with an unknown error");
    }
  });
}

}  // namespace tolvane::testhost
