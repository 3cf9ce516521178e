#pragma once
// Serves the embedded page to the web view from memory under its own URI
// scheme, tolvane://localhost/<asset key>. The scheme is registered as secure
// (so the page is a secure context) and CORS-enabled (so module scripts
// carrying the crossorigin attribute load).

#include <webkit2/webkit2.h>

#include <span>
#include <string>
#include <string_view>

#include "assets/asset_table.h"

namespace tolvane::app {

inline constexpr std::string_view kPageScheme = "tolvane";
inline constexpr std::string_view kPageOrigin = "tolvane://localhost";

// The address of an asset: kPageOrigin followed by its key ("/index.html").
std::string page_uri(std::string_view asset_key);

// Answers every request of `context` under the page scheme from `assets`:
// the asset with its content type (and, on HTML, its Content-Security-Policy
// header), or 404 for an absent key or a foreign host. `assets` must outlive
// the context.
void register_page_scheme(WebKitWebContext* context, std::span<const assets::EmbeddedAsset> assets);

}  // namespace tolvane::app
