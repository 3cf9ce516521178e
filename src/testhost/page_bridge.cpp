/*
 * Adds the bridge script to the page's HTML, or reports an error when the exact text "<head>" is
 * absent.
 */
#include "testhost/page_bridge.h"

#include <fmt/format.h>

namespace tolvane::testhost {

Expected<std::string, std::string> with_bridge_script(std::string html) {
  constexpr std::string_view head = "<head>";
  const auto found = html.find(head);
  if (found == std::string::npos) return Unexpected(std::string("the embedded index.html has no <head> tag"));
  // Placed first in the head, so that it runs before the page's own scripts.
  html.insert(found + head.size(), fmt::format("<script src=\"{}\"></script>", kBridgeScriptPath));
  return html;
}

}  // namespace tolvane::testhost
