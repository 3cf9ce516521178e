#pragma once
// Lets a WebDriver session drive the page view. WebKitWebDriver starts the
// program and reaches it through the inspector server that WebKit opens when
// the driver sets WEBKIT_INSPECTOR_SERVER; the session then asks the web
// context for a browsing context, and the answer is the window's own view, so
// the test drives the real page, scheme and bridge.
//
//   auto* view = WEBKIT_WEB_VIEW(g_object_new(..., "is-controlled-by-automation", TRUE, nullptr));
//   answer_automation_with(context, view);
//
// Only for runs a test starts with automation on (Automation::on); a shop's
// window never calls this.

#include <webkit2/webkit2.h>

namespace tolvane::app {

// Allows automation on `context` and answers every session's request for a
// browsing context with `view`, which must have been created controlled by
// automation. The answer stops when `view` is finalised.
void answer_automation_with(WebKitWebContext* context, WebKitWebView* view);

}  // namespace tolvane::app
