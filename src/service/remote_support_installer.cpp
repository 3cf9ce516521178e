/*
 * Finds the installer script and runs it with the stored server settings through two PowerShells:
 * an outer one, started as a child process, and the elevated one it launches with Start-Process.
 * Values are quoted from the inside out, first for the elevated command line and then for the
 * string in the outer command text, and that order must stay. The caller gets the output and
 * status of the outer process, not those of the elevated one.
 */
#include "service/remote_support_installer.h"

#include <fmt/format.h>

#include "platform/child_process.h"
#include "service/remote_support_actions.h"
#include "util/files.h"
#include "util/text.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::service {
namespace {

constexpr std::string_view kSharedScriptFolder = "/usr/share/tolvane/remote-support";

// The quote characters that open and close a PowerShell single-quoted string.
bool is_powershell_single_quote(char32_t c) { return c == U'\'' || (c >= U'\u2018' && c <= U'\u201B'); }

// Windows runs `powershell` from its search path; elsewhere PowerShell is
// `powershell` or `pwsh` on PATH.
std::optional<std::filesystem::path> find_powershell() {
#if defined(_WIN32)
  // The bare name is not looked up here, so a PowerShell that cannot be started shows up as a
  // failed run and not as Unsupported.
  return std::filesystem::path("powershell");
#else
  if (auto found = platform::find_on_search_path("powershell")) return found;
  return platform::find_on_search_path("pwsh");
#endif
}

// An element of Start-Process's -ArgumentList: one argument of the elevated
// command line, inside single quotes.
std::string argument_list_value(std::string_view text) {
  // Start-Process joins the list elements with blanks and adds no quotes of its own. An empty
  // relay therefore has to arrive as two double quotes; otherwise it would vanish and "-Key" would
  // follow "-Relay" directly.
  return powershell_single_quoted_content(command_line_argument(text));
}

}  // namespace

std::optional<std::filesystem::path> find_remote_support_installer_script(
    const std::filesystem::path& resource_directory) {
  for (const std::filesystem::path& folder : {resource_directory / "scripts" / "remote-support", resource_directory,
                                              std::filesystem::path(kSharedScriptFolder)}) {
    std::filesystem::path script = folder / kInstallerScriptName;
    if (path_exists(script)) return script;
  }
  return std::nullopt;
}

std::string powershell_single_quoted_content(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size());
  while (!text.empty()) {
    const auto character = decode_utf8_character(text);
    // A byte that does not decode is copied alone, so the loop moves on and quotes after it are
    // still found.
    const std::size_t length = character ? character->length : 1;
    const std::string_view bytes = text.substr(0, length);
    quoted += bytes;
    // "it's" becomes "it''s"; a U+2019 is doubled as a whole, all three of its bytes.
    if (character && is_powershell_single_quote(character->code_point)) quoted += bytes;
    text.remove_prefix(length);
  }
  return quoted;
}

std::string command_line_argument(std::string_view text) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // One backslash before a quote becomes three: two stand for the backslash itself and the
      // third escapes the quote.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  // Before the closing quote every backslash is doubled, so none escapes it.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::vector<std::string> installer_powershell_args(const std::filesystem::path& script, const ServerConfig& config) {
  // The single quotes are part of this format, so the values bring only their inner content. -Wait
  // keeps the outer process alive until the elevated one ends; without it the run would be
  // reported while the installer was still working.
  std::string command = fmt::format(
      "Start-Process powershell -Verb RunAs -Wait -ArgumentList "
      "'-NoProfile','-ExecutionPolicy','Bypass','-File','{}','-IdServer','{}','-Relay','{}','-Key','{}'",
      argument_list_value(script.string()), argument_list_value(config.id_server),
      argument_list_value(config.relay_server), argument_list_value(config.server_key));
  return {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", std::move(command)};
}

RemoteSupportResult<std::string> run_remote_support_installer(const std::filesystem::path& database_file,
                                                              const std::filesystem::path& script) {
  // Settings come first, so missing or refused ones are reported before the script or PowerShell
  // is looked for.
  auto config = configured_server_settings(database_file);
  if (!config) return Unexpected(std::move(config).error());
  if (!path_exists(script))
    return Unexpected(RemoteSupportError::command("the Remote Support installer that ships with Tolvane is missing"));

  const auto powershell = find_powershell();
  // Without PowerShell the script cannot run here at all: that is a platform
  // without automatic setup, not a step that failed.
  if (!powershell) return Unexpected(RemoteSupportError(RemoteSupportError::Unsupported{}));
  auto ran = platform::run_child_process(*powershell, installer_powershell_args(script, *config), std::nullopt);
  if (!ran) return Unexpected(RemoteSupportError::command(std::move(ran.error().text)));
  // Output that is not valid UTF-8 is converted, not dropped as in a client run. The string is
  // built in the same expression, while the converted text that the trimmed view points into still
  // exists.
  if (ran->succeeded()) return std::string(trim_white_space(lossy_utf8(ran->standard_output)));
  std::string error(trim_white_space(lossy_utf8(ran->standard_error)));
  return Unexpected(
      RemoteSupportError::command(error.empty() ? "the installer was cancelled or could not run" : std::move(error)));
}

}  // namespace tolvane::service
