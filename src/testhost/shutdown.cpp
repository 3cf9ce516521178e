/*
 * Turns a stop signal into the process's exit code. The blocked set goes from the first function
 * to the second, and the exit handler then runs on the event loop while the calling thread waits
 * for its result.
 */
#include "testhost/shutdown.h"

#include <future>
#include <memory>
#include <mutex>

#include "runtime/exit.h"

namespace tolvane::testhost {

sigset_t block_stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

void wait_for_stop_signal(const sigset_t& signals) {
  int received = 0;
  sigwait(&signals, &received);
}

int run_exit_handler(EventLoop& loop, const runtime::ManagedState& state, runtime::TaskPool& pool) {
  struct ExitCode {
    std::once_flag given;
    std::promise<int> code;
  };
  // Shared with the callback, which the handler may keep and call after loop.call has returned.
  auto exit_code = std::make_shared<ExitCode>();
  auto later = exit_code->code.get_future();
  runtime::ExitApplication exit_application = [exit_code](int code) {
    // A second set_value would throw, so the first code wins and later ones are ignored.
    std::call_once(exit_code->given, [&] { exit_code->code.set_value(code); });
  };
  const auto decision =
      loop.call([&] { return runtime::handle_exit_requested(state, runtime::ExitRequest{}, pool, exit_application); });
  return decision == runtime::ExitDecision::hold ? later.get() : 0;
}

}  // namespace tolvane::testhost
