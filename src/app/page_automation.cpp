#include "app/page_automation.h"

#include <cstdio>
#include <string>

#include "commands/runtime_commands.h"
#include "runtime/logging.h"
#include "runtime/startup.h"

namespace tolvane::app {
namespace {

// The driver matches a session's requested browser name and version against these.
void describe_application(WebKitAutomationSession* session) {
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(commands::kApplicationVersion, "%u.%u.%u", &major, &minor, &micro);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(runtime::kProductName).c_str());
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
}

// The program has one window: every request, for a tab or a window, gets its view.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, WebKitWebView* view) { return view; }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, WebKitWebView* view) {
  runtime::log_for("tolvane_lib::shell")
      ->info("automation session {} started", webkit_automation_session_get_id(session));
  describe_application(session);
  g_signal_connect_object(session, "create-web-view", G_CALLBACK(on_create_web_view), view, G_CONNECT_DEFAULT);
}

}  // namespace

void answer_automation_with(WebKitWebContext* context, WebKitWebView* view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect_object(context, "automation-started", G_CALLBACK(on_automation_started), view, G_CONNECT_DEFAULT);
}

}  // namespace tolvane::app
