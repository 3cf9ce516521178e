/*
 * Hands one command to the loop thread and blocks the caller until a reply arrives. The posted
 * task and the copies of the reply callback share one ReplySlot, so its destructor runs when
 * nobody is left who could answer.
 */
#include "testhost/invoke_on_loop.h"

#include <exception>
#include <future>
#include <memory>
#include <mutex>

#include "runtime/logging.h"

namespace tolvane::testhost {
namespace {

// Where a command's answer lands. The reply callback may be copied to any
// thread; the first answer wins, and when the last copy goes away unanswered
// the waiting caller gets a failure.
class ReplySlot {
 public:
  explicit ReplySlot(std::string command) : command_(std::move(command)) {}
  ReplySlot(const ReplySlot&) = delete;
  ReplySlot& operator=(const ReplySlot&) = delete;
  // Needs no lock, as the last owner has let go by now.
  ~ReplySlot() {
    if (answered_) return;
    runtime::log_for("tolvane_test_host")->error("command {} ended without an answer", command_);
    promise_.set_value(commands::CommandReply::failure(commands::kCommandFailedSentence));
  }

  std::future<commands::CommandReply> answer_later() { return promise_.get_future(); }

  void answer(commands::CommandReply reply) {
    // Replies may race on different threads. A second set_value on the promise would throw, so the
    // flag is tested and set under the lock.
    std::lock_guard lock(mutex_);
    if (answered_) {
      runtime::log_for("tolvane_test_host")->warn("command {} answered more than once; later answer dropped", command_);
      return;
    }
    answered_ = true;
    promise_.set_value(std::move(reply));
  }

 private:
  const std::string command_;
  std::mutex mutex_;
  bool answered_ = false;
  std::promise<commands::CommandReply> promise_;
};

}  // namespace

commands::CommandReply invoke_on_loop(EventLoop& loop, shell::Bridge& bridge, std::string command, Json args) {
  auto slot = std::make_shared<ReplySlot>(command);
  auto answer = slot->answer_later();
  // The slot is moved, not copied: a reference kept here during the wait would hold the slot
  // alive, and a command dropped without an answer would block the caller for good.
  loop.post([&bridge, command = std::move(command), args = std::move(args), slot = std::move(slot)] {
    commands::ReplyFn reply = [slot](commands::CommandReply given) { slot->answer(std::move(given)); };
    try {
      bridge.invoke(command, args, std::move(reply));
    } catch (const std::exception& error) {
      // Logging is enough: unwinding drops the callback, and the slot's destructor sends the
      // failure unless an answer was already given.
      runtime::log_for("tolvane_test_host")->error("command {} failed: {}", command, error.what());
    }
  });
  return answer.get();
}

}  // namespace tolvane::testhost
