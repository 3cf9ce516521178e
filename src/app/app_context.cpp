/*
 * Fills the shell's start-up settings from fixed window values, the embedded asset table and the
 * command line, and gives them out only when that table holds the page the window opens on.
 */
#include "app/app_context.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/directories.h"
#include "runtime/startup.h"

namespace tolvane::app {

Expected<ApplicationContext, std::string> create_application_context(std::span<const char* const> arguments) {
  // The string_view on the right makes this compare text, not pointers, and the whole argument has
  // to match: "--automation=1" leaves automation off.
  const bool automation_requested = std::any_of(arguments.begin(), arguments.end(),
                                                [](const char* argument) { return argument == kAutomationSwitch; });
  ApplicationContext context{
      .identifier = platform::kApplicationIdentifier,
      .window = {.title = runtime::kProductName,
                 .width = 1440,
                 .height = 900,
                 .min_width = 1024,
                 .min_height = 700,
                 .page = "/index.html"},
      .assets = assets::embedded_page_assets(),
      .automation = automation_requested ? Automation::on : Automation::off,
  };
  const bool has_page =
      std::any_of(context.assets.begin(), context.assets.end(),
                  [&](const assets::EmbeddedAsset& asset) { return asset.key == context.window.page; });
  if (!has_page) return Unexpected(fmt::format("the embedded page has no asset {}", context.window.page));
  return context;
}

}  // namespace tolvane::app
