#pragma once
// The application context: what the desktop shell needs to know before it
// builds anything. It names the application, describes its one window and
// carries the embedded page. Built once at start-up and never changed.
//
//   auto context = create_application_context(arguments);
//   if (!context) report(context.error());
//   shell.build(*context);

#include <span>
#include <string>
#include <string_view>

#include "assets/asset_table.h"
#include "util/expected.h"

namespace tolvane::app {

struct WindowOptions {
  std::string_view title;
  int width;
  int height;
  int min_width;
  int min_height;
  std::string_view page;  // the asset key the window opens on
};

// Whether a WebDriver session may drive the window. Only a test turns it on,
// by starting the program with kAutomationSwitch; no other input does.
enum class Automation { off, on };

inline constexpr std::string_view kAutomationSwitch = "--automation";

struct ApplicationContext {
  std::string_view identifier;
  WindowOptions window;
  std::span<const assets::EmbeddedAsset> assets;
  Automation automation = Automation::off;
};

// The context of this build and of the command-line `arguments` (the
// program's name left out; any argument but kAutomationSwitch is ignored).
// Fails when the embedded page lacks the page the window opens on, as the
// window would then show nothing.
[[nodiscard]] Expected<ApplicationContext, std::string> create_application_context(
    std::span<const char* const> arguments);

}  // namespace tolvane::app
