#pragma once
// How the page finds its bridge under the test host: index.html gets one
// external script tag right after <head>, and that script (bridge.js, built
// into the program) defines window.__TOLVANE_BRIDGE__ over HTTP. The page's
// policy forbids inline scripts, so the tag must point at a served file.
//
//   auto page = with_bridge_script(index_html);
//   if (page) serve("text/html", *page); else fail(page.error());

#include <string>
#include <string_view>

#include "util/expected.h"

namespace tolvane::testhost {

inline constexpr std::string_view kBridgeScriptPath = "/__tolvane/bridge.js";

// The bridge script's source.
std::string_view bridge_script();

// `html` with the bridge's script tag inserted right after its <head> tag;
// fails when the page has no <head> tag, because the page would then run
// without a bridge.
[[nodiscard]] Expected<std::string, std::string> with_bridge_script(std::string html);

}  // namespace tolvane::testhost
