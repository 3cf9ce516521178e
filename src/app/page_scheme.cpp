/*
 * Answers each page request from memory. The request's URI is reduced to an asset key, the key is
 * looked up in the table registered with the context, and the outcome, found or not, leaves
 * through one shared finishing step. The table travels to the request callback as its user data.
 */
#include "app/page_scheme.h"

#include <optional>

#include "runtime/logging.h"

namespace tolvane::app {
namespace {

using AssetTable = std::span<const assets::EmbeddedAsset>;

// The asset key of a request, or nothing when it is not for the page origin.
std::optional<std::string> asset_key_of(WebKitURISchemeRequest* request) {
  // The parsed URI owns its host and path strings, so the path is copied into `key` before the
  // unref.
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return std::nullopt;
  std::optional<std::string> key;
  if (const char* host = g_uri_get_host(uri); host != nullptr && std::string_view(host) == "localhost")
    key = g_uri_get_path(uri);
  g_uri_unref(uri);
  return key;
}

void finish(WebKitURISchemeRequest* request, std::string body, std::string_view content_type, int status,
            const std::optional<std::string>& content_security_policy) {
  // The body moves to a heap string that the GBytes points into without copying. The stream may be
  // read after this function returns, so the string is deleted only when the last reference to the
  // bytes goes.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  // A string_view need not end in a null, which the C calls below rely on.
  const std::string type(content_type);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  if (content_security_policy)
    soup_message_headers_append(headers, "Content-Security-Policy", content_security_policy->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These drop only the references made here; whatever still needs the objects holds its own.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void answer_request(WebKitURISchemeRequest* request, gpointer table) {
  const auto key = asset_key_of(request);
  // A foreign address skips the lookup and ends in the same 404 as an absent key.
  auto answer = key ? assets::serve_asset(*static_cast<const AssetTable*>(table), *key) : std::nullopt;
  if (!answer) {
    runtime::log_for("tolvane_lib::shell")
        ->warn("the page asked for {}, which is not an embedded asset", key.value_or("an address outside the page"));
    finish(request, "Not Found", "text/plain", 404, std::nullopt);
    return;
  }
  finish(request, std::move(answer->body), answer->content_type, 200, answer->content_security_policy);
}

}  // namespace

std::string page_uri(std::string_view asset_key) { return std::string(kPageOrigin).append(asset_key); }

void register_page_scheme(WebKitWebContext* context, std::span<const assets::EmbeddedAsset> assets) {
  const std::string scheme(kPageScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  // The span is copied to the heap because the callback outlives this call; WebKit runs the
  // deleter when it lets go of the handler. The assets themselves are not copied.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer_request, new AssetTable(assets),
                                         [](gpointer table) { delete static_cast<AssetTable*>(table); });
}

}  // namespace tolvane::app
