#include "repository/core/validators.h"

#include <fmt/format.h>

#include <cstddef>

#include "util/utf8.h"

namespace tolvane::repository {

namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point at the start of `text` and its length in bytes. A byte that
// starts no well-formed sequence reads as U+FFFD with length 1, which is never
// white space, so malformed text is kept rather than trimmed.
Utf8Character decode_first(std::string_view text) {
  constexpr char32_t kReplacementCharacter = 0xFFFD;
  return decode_utf8_character(text).value_or(Utf8Character{kReplacementCharacter, 1});
}

// Length of the white-space code point that ends `text`, or 0.
std::size_t trailing_white_space_length(std::string_view text) {
  std::size_t start = text.size();
  // A code point is at most four bytes; walk back over continuation bytes.
  while (start > 0 && text.size() - start < 4) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
  }
  const Utf8Character last = decode_first(text.substr(start));
  return (start + last.length == text.size() && is_white_space(last.code_point)) ? last.length : 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    const Utf8Character first = decode_first(text);
    if (!is_white_space(first.code_point)) break;
    text.remove_prefix(first.length);
  }
  while (const std::size_t length = trailing_white_space_length(text)) {
    text.remove_suffix(length);
  }
  return text;
}

bool contains_white_space(std::string_view text) {
  while (!text.empty()) {
    const Utf8Character next = decode_first(text);
    if (is_white_space(next.code_point)) return true;
    text.remove_prefix(next.length);
  }
  return false;
}

std::string trimmed_or_empty(const std::optional<std::string>& text) {
  return text ? std::string(trim_white_space(*text)) : std::string();
}

std::optional<std::string> non_blank(std::string_view text) {
  if (trim_white_space(text).empty()) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> non_blank_optional(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return non_blank(*text);
}

RepositoryResult<void> required_text(std::string_view text, std::string_view label) {
  if (trim_white_space(text).empty()) {
    return Unexpected(RepositoryError::validation(fmt::format("{} is required.", label)));
  }
  return {};
}

RepositoryResult<void> validate_email(std::string_view text) {
  if (text.empty() || (text.find('@') != std::string_view::npos && !contains_white_space(text))) {
    return {};
  }
  return Unexpected(RepositoryError::validation("Enter a valid email address."));
}

}  // namespace tolvane::repository
