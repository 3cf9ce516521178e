#pragma once
// What a command hands back to the page: its result, or one sentence for the
// user. Nothing else crosses the bridge; technical detail goes to the log.

#include <functional>
#include <string>

#include "util/json.h"

namespace tolvane::commands {

// The answer when a command failed in a way its own sentences do not cover.
inline constexpr const char* kCommandFailedSentence =
    "Tolvane could not complete that request. Open the logs folder for technical details.";

struct CommandReply {
  bool ok = true;
  Json value;              // the result, or the sentence as a JSON string
  std::string value_text;  // or a result already written as JSON text, sent as it is

  static CommandReply success(Json result) { return {true, std::move(result), {}}; }
  // `json_text` must be JSON whose strings are well-formed UTF-8.
  static CommandReply success_text(std::string json_text) { return {true, nullptr, std::move(json_text)}; }
  static CommandReply failure(std::string sentence) { return {false, Json(std::move(sentence)), {}}; }
};

// The reply as the JSON text the page receives:
//   {"ok":true,"value":<result>}  or  {"ok":false,"error":"<sentence>"}
// Text that is not valid UTF-8 is sent with U+FFFD in its place rather than
// failing the reply.
[[nodiscard]] std::string encode_reply(const CommandReply& reply);

// Answers the page once. The shell decides on which thread the answer lands.
using ReplyFn = std::function<void(CommandReply)>;

}  // namespace tolvane::commands
