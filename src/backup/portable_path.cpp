/*
 * Turns a path into its portable form or refuses it with an UnsafePath error. Normalising cuts the
 * path into views of the caller's text, judges the path as a whole first, then each component, and
 * joins what passes. Validation adds no component rules of its own: it normalises and accepts only
 * a path that comes back unchanged. The helpers lean on earlier checks, so the order of the tests
 * matters.
 */
#include "backup/portable_path.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "util/unicode_text.h"
#include "util/utf8.h"

namespace tolvane::backup {
namespace {

constexpr std::string_view kNotUnicode = "attachment path is not valid Unicode";

bool is_separator(char c) { return c == '/' || c == '\\'; }

Unexpected<BackupError> unsafe_path(std::string_view text) {
  return backup_failure(BackupErrorKind::UnsafePath, std::string(text));
}

// A drive ("C:"), a root, or a UNC or device prefix ("\\server", "//?/").
bool has_windows_prefix_or_root(std::string_view path) {
  // Needs a non-empty path, since front() on an empty view is undefined; the caller tests that
  // first.
  if (is_separator(path.front())) return true;
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':';
}

bool is_refused_character(char32_t c) {
  static constexpr std::string_view kRefused = "\"*:<>?|";
  // The bound of 0x80 comes before the narrowing cast: without it U+012A would be cut to 0x2A and
  // refused as "*".
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c < 0x80 && kRefused.find(static_cast<char>(c)) != kRefused.npos);
}

bool has_refused_character(std::string_view component) {
  while (!component.empty()) {
    // The result is used unchecked, so the component must already be well-formed UTF-8;
    // component_fault tests that first.
    const auto character = decode_utf8_character(component);
    if (is_refused_character(character->code_point)) return true;
    component.remove_prefix(character->length);
  }
  return false;
}

// The device names are ASCII, and no other character upper-cases to one of
// their letters, so ASCII upper-casing decides exactly as Unicode's would.
bool is_device_name(std::string_view component) {
  static constexpr std::array<std::string_view, 22> kDevices = {
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
      "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  // Cuts at the first dot, so "con.tar.gz" is judged as "con"; without a dot the whole component
  // is the stem.
  std::string stem(component.substr(0, component.find('.')));
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
  return std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end();
}

// The component's own fault, or none.
std::optional<BackupError> component_fault(std::string_view component) {
  if (!is_well_formed_utf8(component)) return BackupError::of(BackupErrorKind::UnsafePath, std::string(kNotUnicode));
  const bool plain = !component.empty() && component != "." && component != ".." && component.back() != ' ' &&
                     component.back() != '.' && !has_refused_character(component) && !is_device_name(component);
  if (plain) return std::nullopt;
  return BackupError::of(BackupErrorKind::UnsafePath, std::string(component));
}

}  // namespace

BackupResult<std::string> normalize_portable_components(std::string_view path) {
  if (path.empty() || has_windows_prefix_or_root(path)) return unsafe_path(path);
  std::vector<std::string_view> components;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view component = path.substr(start, end - start);
    // Checked while splitting, so "con/.." is refused with the whole path, before "con" is looked
    // at.
    if (component == ".." || (component == "." && components.empty() && start == 0)) return unsafe_path(path);
    if (!component.empty() && component != ".") components.push_back(component);
    // Steps over the separator; after the last component this is size + 1, which also ends the
    // loop.
    start = end + 1;
  }
  if (components.empty()) return unsafe_path(path);
  std::string joined;
  for (const std::string_view component : components) {
    if (auto fault = component_fault(component)) return Unexpected(std::move(*fault));
    if (!joined.empty()) joined.push_back('/');
    joined.append(component);
  }
  return joined;
}

BackupResult<std::string> validate_portable_relative_path(std::string_view path) {
  // Refusing "\" here makes "a\con" report the whole path; normalising would split it and report
  // only "con".
  if (path.empty() || is_separator(path.front()) || path.find('\\') != path.npos) return unsafe_path(path);
  auto normalized = normalize_portable_components(path);
  if (!normalized) return normalized;
  if (*normalized != path) return unsafe_path(path);
  return std::string(path);
}

std::string case_folded_name(std::string_view name) { return lower_case(name); }

}  // namespace tolvane::backup
