#pragma once
// Hands work to the GTK event loop from any thread.
//
//   post_to_main_loop([reply] { answer_page(reply); });
//
// The job always runs later, inside an iteration of the default main context,
// never on the calling thread; this keeps GTK and WebKit calls on the
// event-loop thread even when a worker posts while that loop is not running.
// A job still queued when the loop has ended is never run.

#include <functional>

namespace tolvane::app {

void post_to_main_loop(std::function<void()> job);

}  // namespace tolvane::app
