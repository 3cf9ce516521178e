/*
 * Tests a request's headers in a fixed order: Host, then Origin if present, then the token on
 * command and test paths. The first failed test gives the reason. Host and Origin are compared
 * whole with texts built once from the port, so another spelling such as "localhost" is refused.
 */
#include "testhost/request_guard.h"

#include <fmt/format.h>

#include "testhost/access_token.h"

namespace tolvane::testhost {
namespace {

bool needs_token(std::string_view path) { return path.starts_with("/__ipc/") || path.starts_with("/__test/"); }

// The request's one value of `header`; nothing when absent or repeated.
std::optional<std::string> single_header(const httplib::Request& request, std::string_view header) {
  const std::string name(header);
  if (request.get_header_value_count(name) != 1) return std::nullopt;
  return request.get_header_value(name);
}

}  // namespace

RequestGuard::RequestGuard(std::uint16_t port, std::string token)
    : host_(fmt::format("127.0.0.1:{}", port)),
      origin_(fmt::format("http://127.0.0.1:{}", port)),
      token_(std::move(token)) {}

std::optional<std::string_view> RequestGuard::refusal(const httplib::Request& request) const {
  if (single_header(request, "Host") != host_) return "foreign host";
  // A repeated Origin also makes single_header answer nothing, so has_header is asked separately:
  // repeated counts as foreign, absent passes.
  if (request.has_header("Origin") && single_header(request, "Origin") != origin_) return "foreign origin";
  if (!needs_token(request.path)) return std::nullopt;
  const auto token = single_header(request, kTokenHeader);
  if (!token || !tokens_match(token_, *token)) return "missing or wrong token";
  return std::nullopt;
}

}  // namespace tolvane::testhost
