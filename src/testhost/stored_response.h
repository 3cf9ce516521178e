#pragma once
// Answers whose bytes go out exactly as given. httplib compresses a body it is
// handed whole whenever the client accepts compression; a body written by a
// provider of known length it leaves alone. The page's assets are stored
// brotli-compressed, so the host sends those bytes as they are to a browser
// that accepts brotli, and decompresses them once for one that does not:
// never a second compression of the same bytes.
//
//   if (accepts_brotli(request.get_header_value("Accept-Encoding"))) {
//     response.set_header("Content-Encoding", "br");
//     send_as_is(response, std::string(stored_bytes), "text/javascript");
//   }

#include <httplib.h>

#include <string>
#include <string_view>

namespace tolvane::testhost {

// True when an Accept-Encoding value names "br" (any letter case) with a
// weight above zero: "gzip, deflate, br", "br;q=0.5"; not "br;q=0" and not "*"
// alone, so a client that did not name brotli never receives it.
[[nodiscard]] bool accepts_brotli(std::string_view accept_encoding);

// Sets `body` as the answer, with `content_type`, sent byte for byte.
void send_as_is(httplib::Response& response, std::string body, std::string_view content_type);

}  // namespace tolvane::testhost
