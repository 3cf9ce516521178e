#pragma once
// The web view that shows the embedded page: served from memory under the
// page scheme, bridged to native commands, kept on its own origin, with the
// developer tools off. Files dropped on it reach the page's drop handlers.
// With automation on, a WebDriver session drives this view (page_automation.h).
// The view and the document are in `theme` from the first frame (window_theme.h).
//
//   WebKitWebView* view = create_page_view(context.assets, invoke, context.automation, theme);
//   gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
//   webkit_web_view_load_uri(view, page_uri("/index.html").c_str());

#include <webkit2/webkit2.h>

#include <span>

#include "app/app_context.h"
#include "app/script_bridge.h"
#include "app/window_theme.h"
#include "assets/asset_table.h"

namespace tolvane::app {

// A new, floating web view; `assets` must outlive it.
WebKitWebView* create_page_view(std::span<const assets::EmbeddedAsset> assets, InvokeHandler invoke,
                                Automation automation, WindowTheme theme);

}  // namespace tolvane::app
