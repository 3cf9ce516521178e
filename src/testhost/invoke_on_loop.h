#pragma once
// One page invocation as the window runs it: the bridge is entered on the
// event loop; a synchronous command answers there, an asynchronous one later
// from the worker pool. The calling (HTTP) thread waits for that answer.
//
//   CommandReply reply = invoke_on_loop(loop, bridge, "health_check", Json::object());

#include <string>

#include "commands/reply.h"
#include "shell/bridge.h"
#include "testhost/event_loop.h"
#include "util/json.h"

namespace tolvane::testhost {

// Takes the first answer the command gives (later ones are logged and
// dropped); a command that lets go of its reply callback without answering,
// or whose bridge call throws, answers with a failure sentence instead of
// leaving the caller waiting. Do not call from the loop thread.
commands::CommandReply invoke_on_loop(EventLoop& loop, shell::Bridge& bridge, std::string command, Json args);

}  // namespace tolvane::testhost
