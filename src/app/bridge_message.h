#pragma once
// The messages between the page bridge script and the shell. The script posts
// one JSON text per invoke and the shell settles the page's promise with one
// JSON text:
//
//   page  -> shell   {"command":"health_check","args":{}}
//   shell -> page    {"ok":true,"value":"Tolvane is ready"}
//                    {"ok":false,"error":"<one sentence for the user>"}
// (the answer written by commands::encode_reply, as the test host writes it).

#include <string>
#include <string_view>

#include "util/expected.h"
#include "util/json.h"

namespace tolvane::app {

// What the page hears when a command could not answer at all.
inline constexpr std::string_view kUnansweredSentence = "Tolvane could not complete that request.";

struct InvokeMessage {
  std::string command;
  Json args;  // an absent or null `args` reads as an empty object
};

// Fails with the sentence the page's promise rejects with; a message over the
// request limits (util/request_text.h) with the undecodable-request sentence,
// its depth or size logged.
[[nodiscard]] Expected<InvokeMessage, std::string> decode_invoke_message(std::string_view text);

}  // namespace tolvane::app
