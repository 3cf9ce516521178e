#pragma once
// Keeps the window on the embedded page. The web view may only show
// addresses under the page origin; a link the user follows to the web, an
// e-mail address or a phone number opens with the system instead, and
// anything else (a dropped file the page did not take, a script sending the
// view elsewhere) is refused.

#include <webkit2/webkit2.h>

#include <string_view>

namespace tolvane::app {

enum class NavigationTarget { page, system, refused };

NavigationTarget classify_navigation(std::string_view uri);

// Applies the policy to every navigation and new-window request of `view`.
void attach_navigation_policy(WebKitWebView* view);

}  // namespace tolvane::app
