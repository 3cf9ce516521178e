/*
 * Checks which theme and background colour follow from the stored mode and the desktop's
 * preference, and how that preference is read from a flag and a theme name.
 */
#include "app/window_theme.h"

#include <gtest/gtest.h>

namespace tolvane::app {
namespace {

using runtime::AppearanceMode;

TEST(WindowTheme, TheStoredModeDecidesAndSystemFollowsTheDesktop) {
  struct Case {
    AppearanceMode mode;
    bool desktop_dark;
    WindowTheme theme;
    std::string_view background;
  };
  const Case cases[] = {
      {AppearanceMode::dark, false, WindowTheme::dark, "#111a1a"},
      {AppearanceMode::light, true, WindowTheme::light, "#eef1ec"},
      {AppearanceMode::system, true, WindowTheme::dark, "#111a1a"},
      {AppearanceMode::system, false, WindowTheme::light, "#eef1ec"},
  };
  for (const auto& c : cases) {
    // Gives a separate number for each pair of mode and flag: a mode of value 1 on a dark desktop
    // traces as 3.
    SCOPED_TRACE(static_cast<int>(c.mode) * 2 + c.desktop_dark);
    const WindowTheme theme = window_theme(c.mode, c.desktop_dark);
    EXPECT_EQ(theme, c.theme);
    EXPECT_EQ(window_background(theme), c.background);
  }
}

TEST(WindowTheme, TheDesktopAsksForDarkByItsFlagOrItsThemeName) {
  EXPECT_TRUE(desktop_prefers_dark(true, "Adwaita"));
  for (std::string_view dark : {"Adwaita-dark", "Yaru:dark", "HighContrast-Dark"})
    EXPECT_TRUE(desktop_prefers_dark(false, dark)) << dark;
  // "Darkish-Blue" begins with the word but stays light: the dark names above carry it as a
  // separate last part.
  for (std::string_view light : {"Adwaita", "", "Darkish-Blue", "Yaru"})
    EXPECT_FALSE(desktop_prefers_dark(false, light)) << light;
}

}  // namespace
}  // namespace tolvane::app
