/*
 * Decides where an address the web view is asked to open may go. attach_navigation_policy()
 * connects decide() to the view's signal; for a navigation or new window, decide() has
 * classify_navigation() sort the address by scheme and origin, then loads it, hands it to the
 * system or drops it. No state is kept between decisions.
 */
#include "app/navigation_policy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "app/page_scheme.h"
#include "runtime/logging.h"

namespace tolvane::app {
namespace {

constexpr std::array<std::string_view, 4> kSystemSchemes = {"http", "https", "mailto", "tel"};

// An address without a colon gives an empty scheme; "HTTPS:" and "https:" both give "https".
std::string lower_scheme(std::string_view uri) {
  const auto colon = uri.find(':');
  std::string scheme(uri.substr(0, colon == std::string_view::npos ? 0 : colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

// `after_scheme` is what follows the page scheme: "://localhost" and then
// nothing or a path, query or fragment. A port, user or other host is foreign.
bool on_page_origin(std::string_view after_scheme) {
  const std::string_view authority = kPageOrigin.substr(kPageScheme.size());
  if (!after_scheme.starts_with(authority)) return false;
  // The character after the host decides: "://localhost/a" leaves "/a" and passes, while
  // "://localhost:80" leaves ":80" and "://localhost.example" leaves ".example", so both fail.
  const std::string_view rest = after_scheme.substr(authority.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

void open_with_system(const char* uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    runtime::log_for("tolvane_lib::shell")->warn("could not open a link with the system: {}", error->message);
    g_error_free(error);
  }
}

gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const NavigationTarget target = classify_navigation(uri == nullptr ? "" : uri);
  // The page lives in this one window; it never opens another.
  if (target == NavigationTarget::page && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Without a user gesture a web link is refused too, so a script acting alone does not launch
  // another program.
  if (target == NavigationTarget::system && webkit_navigation_action_is_user_gesture(action)) {
    open_with_system(uri);
  } else {
    // Logs the scheme only, keeping the rest of the address out of the log; a page address asking
    // for a new window also lands here.
    runtime::log_for("tolvane_lib::shell")
        ->info("refused to leave the page for a {} address", lower_scheme(uri == nullptr ? "" : uri));
  }
  // Ignored even when the system took the link, so the view stays on its page.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

NavigationTarget classify_navigation(std::string_view uri) {
  const std::string scheme = lower_scheme(uri);
  // Lowercasing keeps the length, so the scheme's size is also the colon's position in the
  // address.
  if (scheme == kPageScheme)
    return on_page_origin(uri.substr(scheme.size())) ? NavigationTarget::page : NavigationTarget::refused;
  const bool system = std::find(kSystemSchemes.begin(), kSystemSchemes.end(), scheme) != kSystemSchemes.end();
  return system ? NavigationTarget::system : NavigationTarget::refused;
}

void attach_navigation_policy(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide), nullptr);
}

}  // namespace tolvane::app
