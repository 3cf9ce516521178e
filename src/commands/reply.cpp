#include "commands/reply.h"

namespace tolvane::commands {

std::string encode_reply(const CommandReply& reply) {
  // The envelope is written around the value's own text rather than built as
  // a JSON object holding it, which would copy the whole value first (for the
  // whole-data snapshot, a tree of some hundred thousand nodes).
  std::string text = reply.ok ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)";
  if (reply.ok && !reply.value_text.empty()) {
    // Room for the closing brace too: growing the string for it would copy
    // the value's text a second time.
    text.reserve(text.size() + reply.value_text.size() + 1);
    text += reply.value_text;
  } else {
    text += reply.value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  text += '}';
  return text;
}

}  // namespace tolvane::commands
