#pragma once
// The light or dark look of the window from its first frame: the window's
// own background before the page paints, and the theme attribute the page's
// style sheet reads, set on the document before any of the page loads. The
// page's start screen ("Opening Tolvane…") is drawn in it; once the shop is
// open the page keeps the appearance itself.
//
//   const WindowTheme theme = window_theme(read_appearance_mode(database), desktop_prefers_dark(...));
//   gdk_rgba_parse(&colour, std::string(window_background(theme)).c_str());
//   add_user_script(theme_script(theme));  // at document start

#include <string>
#include <string_view>

#include "runtime/stored_appearance.h"

namespace tolvane::app {

enum class WindowTheme { light, dark };

// Whether the desktop asks for dark windows: GTK's prefer-dark setting, or a
// theme whose name says dark ("Adwaita-dark", "Yaru:dark").
[[nodiscard]] bool desktop_prefers_dark(bool prefer_dark_setting, std::string_view theme_name);

// The stored mode's theme; `system` follows the desktop.
[[nodiscard]] WindowTheme window_theme(runtime::AppearanceMode mode, bool desktop_dark);

// The page's background in that theme (its `--surface-app` token), "#rrggbb".
[[nodiscard]] std::string_view window_background(WindowTheme theme);

// A script that marks the document's root element with the theme, as the
// page's own appearance code does, for injection at document start.
[[nodiscard]] std::string theme_script(WindowTheme theme);

}  // namespace tolvane::app
