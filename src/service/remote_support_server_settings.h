#pragma once
// The support server settings that remote support points the client at: the
// ID server, the optional relay server and the server's public key.
//
//   ServerConfig sent = trimmed_server_config(config);
//   if (auto valid = validate_server_config(sent); !valid) return refuse(valid.error());
//   if (!remote_support_server_configured(sent)) ...  // ID server or key blank
//
// The values reach the client's command line and an elevated PowerShell, so
// only plain forms are accepted: a server is a host name, an IPv4 address or
// an IPv6 address, with an optional ":port" (an IPv6 address takes a port only
// in brackets); a key is base64 text with its "=" padding at the end only. No
// accepted value holds a comma, a quote, white space or a control character,
// or begins with "-". An empty value is accepted: it clears the setting.

#include <string>
#include <string_view>

#include "service/remote_support_error.h"

namespace tolvane::service {

struct ServerConfig {
  std::string id_server;
  std::string relay_server;  // empty: no relay server
  std::string server_key;
};

// Each value without white space at either end.
[[nodiscard]] ServerConfig trimmed_server_config(const ServerConfig& config);

// True when the trimmed ID server and the trimmed server key are both non-empty.
[[nodiscard]] bool remote_support_server_configured(const ServerConfig& config);

// True for a host name, an IPv4 or IPv6 address, with an optional port.
[[nodiscard]] bool is_server_address(std::string_view text);
// True for base64 text, optionally padded with "=" at the end.
[[nodiscard]] bool is_base64_key(std::string_view text);

// Checks each value as it is (callers trim first); the first refused one is
// InvalidServerSetting naming it.
[[nodiscard]] RemoteSupportResult<void> validate_server_config(const ServerConfig& config);

}  // namespace tolvane::service
