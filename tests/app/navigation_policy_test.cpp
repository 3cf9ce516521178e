/*
 * Runs classify_navigation() over a table of addresses and compares the answer with the expected
 * target: page, system or refused. The function takes the bare address, so the test needs no web
 * view and no display.
 */
#include "app/navigation_policy.h"

#include <gtest/gtest.h>

namespace tolvane::app {
namespace {

TEST(NavigationPolicy, KeepsThePageOnItsOriginAndHandsLinksToTheSystem) {
  // A page row needs the host to be exactly localhost: a longer host, a port, or localhost as the
  // user name before an @ is refused. The scheme matches in upper or lower case.
  const std::pair<std::string_view, NavigationTarget> cases[] = {
      {"tolvane://localhost/index.html", NavigationTarget::page},
      {"tolvane://localhost/index.html#/clients", NavigationTarget::page},
      {"tolvane://localhost", NavigationTarget::page},
      {"TOLVANE://localhost/index.html", NavigationTarget::page},
      {"tolvane://localhost.example.com/index.html", NavigationTarget::refused},
      {"tolvane://localhost:8080/index.html", NavigationTarget::refused},
      {"tolvane://localhost@example.com/", NavigationTarget::refused},
      {"tolvane://other/index.html", NavigationTarget::refused},
      {"https://example.com/help", NavigationTarget::system},
      {"HTTP://example.com", NavigationTarget::system},
      {"mailto:shop@example.com", NavigationTarget::system},
      {"tel:+15555550100", NavigationTarget::system},
      {"file:///home/shop/photo.jpg", NavigationTarget::refused},
      {"javascript:alert(1)", NavigationTarget::refused},
      {"data:text/html,hi", NavigationTarget::refused},
      {"about:blank", NavigationTarget::refused},
      {"", NavigationTarget::refused},
  };
  for (const auto& [uri, target] : cases) {
    // A failed comparison shows the targets alone; the trace adds the address.
    SCOPED_TRACE(uri);
    EXPECT_EQ(classify_navigation(uri), target);
  }
}

}  // namespace
}  // namespace tolvane::app
