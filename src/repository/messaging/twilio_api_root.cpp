/*
 * Keeps the origin for Twilio requests in one string shared by the process and guarded by a mutex.
 * It starts as the public origin and changes when the environment is read, so a root built before
 * that uses the default. An override must pass the origin rules first, and the version path is
 * appended on each call.
 */
#include "repository/messaging/twilio_api_root.h"

#include <cstdlib>
#include <mutex>

#include "runtime/logging.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

std::mutex origin_mutex;
std::string origin_in_use(kTwilioApiOrigin);

// A colon counts as the port mark only after a closing bracket, if there is one. In "[::1]:8181"
// the last colon follows the bracket and the host is "[::1]"; in "[::1]" it lies inside, so the
// whole text is the host.
bool is_loopback_host(std::string_view authority) {
  const std::size_t port = authority.rfind(':');
  const std::size_t bracket = authority.rfind(']');
  const std::string_view host = port != std::string_view::npos && (bracket == std::string_view::npos || port > bracket)
                                    ? authority.substr(0, port)
                                    : authority;
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

std::optional<std::string> twilio_api_origin_override(std::string_view value) {
  std::string_view origin = trim_white_space(value);
  if (origin.ends_with('/')) origin.remove_suffix(1);
  const std::size_t separator = origin.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string_view scheme = origin.substr(0, separator);
  const std::string_view authority = origin.substr(separator + 3);
  if (authority.empty() || authority.find_first_of("/?#@\\") != std::string_view::npos ||
      contains_white_space(authority))
    return std::nullopt;
  if (scheme == "https" || (scheme == "http" && is_loopback_host(authority))) return std::string(origin);
  return std::nullopt;
}

void read_twilio_api_origin_from_environment() {
  const char* value = std::getenv(std::string(kTwilioApiRootVariable).c_str());
  const auto log = runtime::log_for("tolvane_lib::repository::sms");
  // Stays none when the variable is unset or refused, so a later call puts the default origin
  // back.
  std::optional<std::string> replaced;
  if (value != nullptr) {
    replaced = twilio_api_origin_override(value);
    if (replaced)
      log->info("Twilio requests go to {} ({} is set)", *replaced, kTwilioApiRootVariable);
    else
      log->warn("{} is ignored: it is not an https:// origin, or an http:// origin on this computer",
                kTwilioApiRootVariable);
  }
  // Held only for the assignment; reading the variable and logging are done before it.
  std::lock_guard lock(origin_mutex);
  origin_in_use = replaced.value_or(std::string(kTwilioApiOrigin));
}

std::string twilio_api_root() {
  std::lock_guard lock(origin_mutex);
  return origin_in_use + std::string(kTwilioApiVersionPath);
}

}  // namespace tolvane::repository
