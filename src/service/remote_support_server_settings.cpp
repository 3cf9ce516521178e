/*
 * Trims the support server settings and checks them by form alone; no name is resolved and no
 * server contacted. The address check is built up from small predicates for labels, host names,
 * ports and numeric addresses. Being valid and being configured are separate questions: empty
 * settings pass validation but do not count as configured. Validation does not trim, so a blank
 * left at either end makes a value fail.
 */
#include "service/remote_support_server_settings.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "util/white_space.h"

namespace tolvane::service {
namespace {

constexpr std::size_t kHostNameLimit = 253;
constexpr std::size_t kLabelLimit = 63;

// Plain range comparisons do not depend on the locale and, unlike std::isdigit, are defined for
// negative char values.
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// True for empty text, so callers have to rule that out themselves.
bool all_digits(std::string_view text) { return std::all_of(text.begin(), text.end(), is_ascii_digit); }

// inet_pton reads up to a NUL character, so text holding one is refused first.
bool is_address(int family, std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  // Sixteen bytes hold an IPv6 address; an IPv4 address fills the first four.
  std::array<unsigned char, 16> address;
  return ::inet_pton(family, std::string(text).c_str(), address.data()) == 1;
}

bool is_ipv4(std::string_view text) { return is_address(AF_INET, text); }
bool is_ipv6(std::string_view text) { return is_address(AF_INET6, text); }

// A label: letters, digits and inner hyphens, 1 to 63 characters.
bool is_label(std::string_view label) {
  // The emptiness test must come first, since front() and back() are undefined on an empty view.
  if (label.empty() || label.size() > kLabelLimit || label.front() == '-' || label.back() == '-') return false;
  return std::all_of(label.begin(), label.end(),
                     [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-'; });
}

// Labels joined by dots, at most 253 characters; the last label is not all
// digits, so that what looks like an address must be a valid one.
bool is_host_name(std::string_view text) {
  if (text.empty() || text.size() > kHostNameLimit) return false;
  std::string_view last;
  // Each pass checks the label up to the next dot. "a..b" and "example.com." are refused because
  // one of their labels is empty.
  for (std::string_view rest = text;;) {
    const std::size_t dot = rest.find('.');
    last = rest.substr(0, dot);
    if (!is_label(last)) return false;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return !all_digits(last);
}

// 1 to 65535, in decimal.
bool is_port(std::string_view text) {
  // At most five digits reach std::stoi, so the largest value is 99999 and the conversion can
  // neither overflow nor throw. "00080" passes as 80, while "0" fails the range check.
  if (text.empty() || text.size() > 5 || !all_digits(text)) return false;
  const int port = std::stoi(std::string(text));
  return port >= 1 && port <= 65535;
}

}  // namespace

ServerConfig trimmed_server_config(const ServerConfig& config) {
  return ServerConfig{std::string(trim_white_space(config.id_server)),
                      std::string(trim_white_space(config.relay_server)),
                      std::string(trim_white_space(config.server_key))};
}

// Trims for itself, so settings can be passed as typed. The relay server plays no part.
bool remote_support_server_configured(const ServerConfig& config) {
  return !trim_white_space(config.id_server).empty() && !trim_white_space(config.server_key).empty();
}

bool is_server_address(std::string_view text) {
  // In "[::1]:8080" the bracket closes at index 4, leaving "::1" as the address and ":8080" as the
  // rest.
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || !is_ipv6(text.substr(1, close - 1))) return false;
    const std::string_view rest = text.substr(close + 1);
    return rest.empty() || (rest.front() == ':' && is_port(rest.substr(1)));
  }
  // This must come before the split at a colon, which would cut "2001:db8::1" into host "2001" and
  // a bad port. It also means that "::1:8080" is read as one address without a port.
  if (is_ipv6(text)) return true;
  const std::size_t colon = text.find(':');
  const std::string_view host = text.substr(0, colon);
  // "host:" is refused because an empty port is none, and "a:1:2" because "1:2" is not all digits.
  if (colon != std::string_view::npos && !is_port(text.substr(colon + 1))) return false;
  return is_ipv4(host) || is_host_name(host);
}

bool is_base64_key(std::string_view text) {
  // The split is at the first "=", so anything other than "=" after it lands in `padding` and
  // fails the comparison below.
  const std::size_t padding_at = text.find('=');
  const std::string_view body = text.substr(0, padding_at);
  const std::string_view padding = padding_at == std::string_view::npos ? std::string_view() : text.substr(padding_at);
  const bool body_ok = !body.empty() && std::all_of(body.begin(), body.end(), [](char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '+' || c == '/';
  });
  // The length counts only when padding is present: "abc" and "abc=" pass, but "abcd=" has five
  // characters and fails.
  const bool padding_ok = padding.empty() || ((padding == "=" || padding == "==") && text.size() % 4 == 0);
  return body_ok && padding_ok;
}

RemoteSupportResult<void> validate_server_config(const ServerConfig& config) {
  const auto refuse = [](ServerSetting setting) {
    return Unexpected(RemoteSupportError(RemoteSupportError::InvalidServerSetting{setting}));
  };
  if (!config.id_server.empty() && !is_server_address(config.id_server)) return refuse(ServerSetting::id_server);
  if (!config.relay_server.empty() && !is_server_address(config.relay_server))
    return refuse(ServerSetting::relay_server);
  if (!config.server_key.empty() && !is_base64_key(config.server_key)) return refuse(ServerSetting::server_key);
  return {};
}

}  // namespace tolvane::service
