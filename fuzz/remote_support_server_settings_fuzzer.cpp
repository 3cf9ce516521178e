// Checks the remote-support server settings (values the page sends) and
// quotes them for the elevated PowerShell, as saving and installing do. An
// accepted value holds nothing that could end a quote, separate two --config
// pieces or read as a parameter; a quoted value holds its quote characters
// only in pairs and reads back as the value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "service/remote_support_installer.h"
#include "service/remote_support_server_settings.h"

namespace {

// Bytes no accepted server or key may hold: anything outside printable
// ASCII, white space, separators and quotes.
bool is_plain(std::string_view value) {
  if (value.empty() || value.front() == '-') return false;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return false;
    if (c == ',' || c == '\'' || c == '"' || c == '`' || c == ';' || c == '$') return false;
  }
  return true;
}

// The value back from the inside of a PowerShell single-quoted string: a
// quote character counts once when doubled; a lone one would end the string.
bool reads_back(std::string_view quoted, std::string_view value) {
  static constexpr std::string_view kQuotes[] = {"'", "\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9A", "\xE2\x80\x9B"};
  std::string unquoted;
  while (!quoted.empty()) {
    bool was_quote = false;
    for (const std::string_view quote : kQuotes) {
      if (!quoted.starts_with(quote)) continue;
      quoted.remove_prefix(quote.size());
      if (!quoted.starts_with(quote)) return false;
      quoted.remove_prefix(quote.size());
      unquoted += quote;
      was_quote = true;
      break;
    }
    if (!was_quote) {
      unquoted += quoted.front();
      quoted.remove_prefix(1);
    }
  }
  return unquoted == value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::service;
  const std::string_view value(reinterpret_cast<const char*>(data), size);

  if (is_server_address(value) && !is_plain(value)) std::abort();
  if (is_base64_key(value) && !is_plain(value)) std::abort();
  if (!reads_back(powershell_single_quoted_content(value), value)) std::abort();

  const ServerConfig config = trimmed_server_config({std::string(value), std::string(value), std::string(value)});
  if (validate_server_config(config) && !config.id_server.empty()) {
    if (!is_plain(config.id_server) || !is_plain(config.server_key)) std::abort();
  }
  return 0;
}
