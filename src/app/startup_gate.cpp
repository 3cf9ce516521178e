/*
 * Queues commands with their own copies of name and arguments until the gate opens, then forwards
 * them directly.
 */
#include "app/startup_gate.h"

#include <utility>

namespace tolvane::app {

void StartupGate::invoke(std::string_view command, const Json& args, commands::ReplyFn reply) {
  if (open_) {
    run_(command, args, std::move(reply));
    return;
  }
  held_.push_back({std::string(command), args, std::move(reply)});
}

void StartupGate::open() {
  open_ = true;
  // The queue is emptied before the loop, so a handler that calls the gate again cannot alter the
  // vector being walked.
  for (HeldCommand& held : std::exchange(held_, {})) run_(held.command, held.args, std::move(held.reply));
}

}  // namespace tolvane::app
