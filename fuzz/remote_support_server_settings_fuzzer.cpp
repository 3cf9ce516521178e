// A remote-support server setting as the page sends it, checked as saving
// checks it and quoted as the installer quotes it for the elevated
// PowerShell. An accepted value holds nothing that could end a quote,
// separate two --config pieces or read as a parameter; a quoted value holds
// its quote characters only in pairs and reads back as the value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "service/remote_support_installer.h"
#include "service/remote_support_server_settings.h"

namespace tolvane::fuzz {
namespace {

// Printable ASCII without white space, separators, quotes or a leading "-".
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

void check_setting(std::string_view value) {
  using namespace service;
  if (is_server_address(value)) require(is_plain(value), "an accepted server is plain");
  if (is_base64_key(value)) require(is_plain(value), "an accepted key is plain");
  require(reads_back(powershell_single_quoted_content(value), value), "a quoted value reads back whole");

  const ServerConfig config = trimmed_server_config({std::string(value), std::string(value), std::string(value)});
  if (validate_server_config(config) && !config.id_server.empty())
    require(is_plain(config.id_server) && is_plain(config.server_key), "accepted trimmed settings are plain");
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvane::fuzz::check_setting(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
