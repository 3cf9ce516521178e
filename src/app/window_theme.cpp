/*
 * Settles on light or dark from the stored mode and the desktop, then expresses it as a colour and
 * as script text.
 */
#include "app/window_theme.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace tolvane::app {

bool desktop_prefers_dark(bool prefer_dark_setting, std::string_view theme_name) {
  if (prefer_dark_setting) return true;
  std::string lowered(theme_name);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only the ending counts, in any letter case: "Adwaita-Dark" matches, "Darkly" does not.
  return lowered.ends_with("-dark") || lowered.ends_with(":dark");
}

WindowTheme window_theme(runtime::AppearanceMode mode, bool desktop_dark) {
  switch (mode) {
    case runtime::AppearanceMode::light:
      return WindowTheme::light;
    case runtime::AppearanceMode::dark:
      return WindowTheme::dark;
    case runtime::AppearanceMode::system:
      break;
  }
  // Reached for `system`; an explicit light or dark has returned already, whatever the desktop
  // says.
  return desktop_dark ? WindowTheme::dark : WindowTheme::light;
}

std::string_view window_background(WindowTheme theme) {
  return theme == WindowTheme::dark ? "#111a1a" : "#eef1ec";
}

std::string theme_script(WindowTheme theme) {
  const std::string_view name = theme == WindowTheme::dark ? "dark" : "light";
  // Doubled braces are fmt's escape for literal ones; each {0} takes the theme name.
  return fmt::format(
      "(() => {{ const root = document.documentElement; root.dataset.theme = '{0}'; root.style.colorScheme = '{0}'; "
      "}})();",
      name);
}

}  // namespace tolvane::app
