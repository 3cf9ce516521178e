#pragma once
// Reading a request's JSON text so that a key repeated inside one object is
// not lost, and so that no text can make the program build a value it cannot
// afford. A plain parse keeps one member per key (the later value), which
// would hide from the record decoder that the page sent a field twice; this
// reader keeps every member, in order, so decode_record answers
// "duplicate field `x`" instead of silently picking one value.
//
//   auto args = parse_request_text(R"({"operation":"listAuditLog","args":[{"page":1,"page":2}]})");
//   if (!args) refuse(args.error().description);  // "request text is not valid JSON (byte 12)"
//
// Lookups by key on the result (find, at, value) see the first member; code
// that must notice repeats walks the members, as the decoder does.
//
// The limits. Copying, comparing and writing a value recurse once per level
// of nesting, so a text nested thousands deep would overflow the stack of
// whoever touches its value; no record of the shop nests more than a handful
// of levels. The largest request the page sends is a CSV import: at the
// import wizard's caps (25,000,000 characters, 300,000 rows, 300 columns) a
// realistic file makes a message of about 62 MiB, a file of the most rows
// with every other cell empty about 86 MiB, and one whose cells are control
// characters (each written as six bytes) at most about 201 MiB.

#include <cstddef>
#include <string>
#include <string_view>

#include "util/expected.h"
#include "util/json.h"

namespace tolvane {

// Levels of nesting a command's arguments may reach, its own object or array
// being the first.
inline constexpr std::size_t kMostRequestDepth = 64;
// Bytes of one request's text: over twice the largest the page can send.
inline constexpr std::size_t kMostRequestBytes = std::size_t{512} << 20;

// What a request refused by the limits is answered with, wherever it arrives;
// the repository answers an undecodable argument with it too.
inline constexpr std::string_view kUndecodableRequestSentence =
    "Tolvane could not understand that request. Please try again.";

struct UnreadableRequest {
  enum class Reason { not_json, too_deep, too_large };
  Reason reason = Reason::not_json;
  // For the log: the byte where reading failed, the depth or the size; never
  // the text itself, which may hold a PIN or a password.
  std::string description;

  [[nodiscard]] bool over_limit() const { return reason != Reason::not_json; }
};

struct RequestLimits {
  std::size_t most_depth = kMostRequestDepth;
  std::size_t most_bytes = kMostRequestBytes;
};

// The JSON value of `text`. Text longer than `limits.most_bytes` is refused
// before it is read; text nested deeper than `limits.most_depth` is refused
// while it is read, and no deeper level is built.
[[nodiscard]] Expected<Json, UnreadableRequest> parse_request_text(std::string_view text, RequestLimits limits = {});

}  // namespace tolvane
