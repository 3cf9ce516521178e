#include "app/page_view.h"

#include "app/navigation_policy.h"
#include "app/page_automation.h"
#include "app/page_scheme.h"
#include "runtime/logging.h"

namespace tolvane::app {
namespace {

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED)
    runtime::log_for("tolvane_lib::shell")->debug("page loaded: {}", webkit_web_view_get_uri(view));
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer) {
  // A navigation the policy refused ends its load this way too; that is not a failure.
  if (error->domain == WEBKIT_POLICY_ERROR ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
    return FALSE;
  runtime::log_for("tolvane_lib::shell")->error("the page {} could not load: {}", uri, error->message);
  return FALSE;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
  runtime::log_for("tolvane_lib::shell")
      ->error("the page's web process ended unexpectedly ({})",
              reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit exceeded" : "crashed");
}

// The theme on the document before the page's style sheet or scripts load.
void add_theme_script(WebKitUserContentManager* content, WindowTheme theme) {
  WebKitUserScript* script =
      webkit_user_script_new(theme_script(theme).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

WebKitWebView* create_page_view(std::span<const assets::EmbeddedAsset> assets, InvokeHandler invoke,
                                Automation automation, WindowTheme theme) {
  WebKitWebContext* context = webkit_web_context_new();
  register_page_scheme(context, assets);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  attach_script_bridge(content, std::move(invoke));
  add_theme_script(content, theme);
  const gboolean automated = automation == Automation::on;
  // A driven window writes the page's console to standard output, where the
  // test driving it shows what the page reported when a step fails.
  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "enable-write-console-messages-to-stdout", automated, nullptr);
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                   "settings", settings, "is-controlled-by-automation", automated, nullptr));
  if (automated) answer_automation_with(context, view);
  g_object_unref(settings);
  g_object_unref(content);
  // The scheme handler lives in the context; the view keeps it for its whole life.
  g_object_set_data_full(G_OBJECT(view), "tolvane-web-context", context, g_object_unref);

  // What shows before the page paints.
  GdkRGBA background;
  gdk_rgba_parse(&background, std::string(window_background(theme)).c_str());
  webkit_web_view_set_background_color(view, &background);

  attach_navigation_policy(view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  return view;
}

}  // namespace tolvane::app
