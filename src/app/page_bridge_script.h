#pragma once
// The script the shell runs in the page before any of the page's own scripts:
// it defines window.__TOLVANE_BRIDGE__, whose invoke(command, args = {})
// answers a promise that resolves with the command's result or rejects with
// one sentence (a string).

#include <string_view>

namespace tolvane::app {

// The script message channel the bridge script posts to.
inline constexpr std::string_view kBridgeChannel = "tolvane";

std::string_view page_bridge_script();

}  // namespace tolvane::app
