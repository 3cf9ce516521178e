#pragma once
// The application context: what the desktop shell needs to know before it
// builds anything. It names the application, describes its one window and
// carries the embedded page. Built once at start-up and never changed.
//
//   auto context = create_application_context();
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

struct ApplicationContext {
  std::string_view identifier;
  WindowOptions window;
  std::span<const assets::EmbeddedAsset> assets;
};

// The context of this build; fails when the embedded page lacks the page the
// window opens on, as the window would then show nothing.
[[nodiscard]] Expected<ApplicationContext, std::string> create_application_context();

}  // namespace tolvane::app
