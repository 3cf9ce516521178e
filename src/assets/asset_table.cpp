/*
 * Turns a key into a ready answer: a binary search finds the compressed asset, brotli expands it
 * whole into a string, and the key's ending decides the content type and whether a policy goes
 * along. A failure at either of the first two steps yields nothing, so a caller never gets a
 * partial body.
 */
#include "assets/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tolvane::assets {
namespace {

// connect-src has to stay last and without a closing semicolon, because extra sources are appended
// straight onto it.
constexpr std::string_view kBasePolicy =
    "default-src 'self'; img-src 'self' asset: http://asset.localhost blob: data:; "
    "style-src 'self' 'unsafe-inline'; connect-src ipc: http://ipc.localhost";

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kContentTypes = {{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".woff2", "font/woff2"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain"},
}};

}  // namespace

std::string content_security_policy(std::string_view extra_connect_sources) {
  std::string policy(kBasePolicy);
  if (!extra_connect_sources.empty()) policy.append(" ").append(extra_connect_sources);
  return policy + "; script-src 'self'";
}

std::string_view content_type_for(std::string_view key) {
  // The dot is part of each ending, so "/a.mjs" does not match ".js", nor does "/a.json". The
  // comparison is case-sensitive.
  for (const auto& [extension, type] : kContentTypes)
    if (key.ends_with(extension)) return type;
  return "application/octet-stream";
}

std::optional<std::string> decompress(const EmbeddedAsset& asset) {
  std::string body;
  BrotliDecoderState* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (decoder == nullptr) return std::nullopt;
  std::size_t available_in = asset.brotli_size;
  const std::uint8_t* next_in = asset.brotli;
  // This starting value only lets the loop run its first round.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::array<std::uint8_t, 64 * 1024> chunk{};
  // Each round hands over up to 64 KiB: a body of 150,000 bytes comes out as 65,536, 65,536 and
  // 18,928. All input is supplied at the start, so a truncated stream ends the loop asking for
  // more input and is turned away below.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    result = BrotliDecoderDecompressStream(decoder, &available_in, &next_in, &available_out, &next_out, nullptr);
    body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
  }
  BrotliDecoderDestroyInstance(decoder);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return body;
}

const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view key) {
  // Finds the first key not less than the wanted one, which may be a neighbour: among "/a" and
  // "/c", "/b" lands on "/c". Hence the equality test, made only after ruling out the end. An
  // unsorted table would miss keys.
  const auto found = std::lower_bound(table.begin(), table.end(), key,
                                      [](const EmbeddedAsset& asset, std::string_view k) { return asset.key < k; });
  return found == table.end() || found->key != key ? nullptr : &*found;
}

std::optional<AssetAnswer> serve_asset(std::span<const EmbeddedAsset> table, std::string_view key,
                                       std::string_view extra_connect_sources) {
  const EmbeddedAsset* found = find_asset(table, key);
  if (found == nullptr) return std::nullopt;
  auto body = decompress(*found);
  if (!body) return std::nullopt;
  AssetAnswer answer{std::string(content_type_for(key)), std::move(*body), std::nullopt};
  if (key.ends_with(".html")) answer.content_security_policy = content_security_policy(extra_connect_sources);
  return answer;
}

}  // namespace tolvane::assets
