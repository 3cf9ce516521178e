#pragma once
// The page, embedded in the executable: one brotli stream per file, looked up
// by its exact request path ("/index.html", "/assets/main-1a2b3c4d.js").
//
//   if (auto answer = serve_asset(embedded_page_assets(), "/index.html"))
//     send(answer->content_type, answer->body, answer->content_security_policy);
//
// Keys are sorted, so lookup is a binary search over exact keys.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolvane::assets {

struct EmbeddedAsset {
  std::string_view key;
  const unsigned char* brotli;
  std::size_t brotli_size;
};

struct AssetAnswer {
  std::string content_type;
  std::string body;  // decompressed
  // Set on HTML answers only: the header value that guards the page.
  std::optional<std::string> content_security_policy;
};

// The policy the page runs under, with script-src added as HTML answers carry
// it. `extra_connect_sources` widens connect-src for a host whose bridge
// speaks HTTP to its own origin.
std::string content_security_policy(std::string_view extra_connect_sources = {});

// The content type for a key, by its extension.
std::string_view content_type_for(std::string_view key);

// The stored asset under exactly `key`, or nullptr.
[[nodiscard]] const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view key);

// The asset's bytes as the page reads them; nothing when its stream does not decode.
[[nodiscard]] std::optional<std::string> decompress(const EmbeddedAsset& asset);

// The asset under `key`, decompressed; nothing when the key is absent or its
// stream does not decode.
std::optional<AssetAnswer> serve_asset(std::span<const EmbeddedAsset> table, std::string_view key,
                                       std::string_view extra_connect_sources = {});

// The page built into this executable (generated at build time).
std::span<const EmbeddedAsset> embedded_page_assets();

}  // namespace tolvane::assets
