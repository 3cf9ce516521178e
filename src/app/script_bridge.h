#pragma once
// The page's door to native commands inside the web view. A script injected
// at document start defines window.__TOLVANE_BRIDGE__; each invoke travels as
// one script message with reply, reaches `invoke` on the event-loop thread,
// and the page's promise settles with the one reply the command gives, from
// whichever thread it gives it.
//
//   attach_script_bridge(content_manager, [&](auto command, auto& args, auto reply) {
//     bridge.invoke(command, args, std::move(reply));
//   });

#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

#include "commands/reply.h"
#include "util/json.h"

namespace tolvane::app {

using InvokeHandler = std::function<void(std::string_view command, const Json& args, commands::ReplyFn reply)>;

void attach_script_bridge(WebKitUserContentManager* manager, InvokeHandler invoke);

}  // namespace tolvane::app
