#pragma once
// Reading a request's JSON text so that a key repeated inside one object is
// not lost. A plain parse keeps one member per key (the later value), which
// would hide from the record decoder that the page sent a field twice; this
// reader keeps every member, in order, so decode_record answers
// "duplicate field `x`" instead of silently picking one value.
//
//   auto args = parse_request_text(R"({"operation":"listAuditLog","args":[{"page":1,"page":2}]})");
//   if (!args) refuse(args.error());  // "request text is not valid JSON (byte 12)"
//
// Lookups by key on the result (find, at, value) see the first member; code
// that must notice repeats walks the members, as the decoder does.

#include <string>
#include <string_view>

#include "util/expected.h"
#include "util/json.h"

namespace tolvane {

// The JSON value of `text`, or a message that names the byte where reading
// failed and never quotes the text.
[[nodiscard]] Expected<Json, std::string> parse_request_text(std::string_view text);

}  // namespace tolvane
