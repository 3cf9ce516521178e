#include "app/page_bridge_script.h"

namespace tolvane::app {

// The channel is captured once, so a page script that later replaces
// window.webkit cannot redirect invokes. Every rejection is a string.
std::string_view page_bridge_script() {
  return R"js((() => {
  'use strict';
  const fallback = 'Tolvane could not complete that request.';
  const channel = window.webkit.messageHandlers.tolvane;
  const post = channel.postMessage.bind(channel);
  const settle = (answer) => {
    let reply = null;
    try {
      reply = JSON.parse(answer);
    } catch (ignored) {}
    if (reply !== null && typeof reply === 'object' && reply.ok === true) return reply.value;
    throw reply !== null && typeof reply === 'object' && typeof reply.error === 'string' ? reply.error : fallback;
  };
  const bridge = Object.freeze({
    invoke(command, args = {}) {
      let message;
      try {
        message = JSON.stringify({ command: String(command), args });
      } catch (ignored) {
        return Promise.reject(fallback);
      }
      return post(message).then(settle, () => Promise.reject(fallback));
    },
  });
  Object.defineProperty(window, '__TOLVANE_BRIDGE__', { value: bridge, enumerable: false });
})();
)js";
}

}  // namespace tolvane::app
