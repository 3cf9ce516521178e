#include "repository/core/validators.h"

#include <fmt/format.h>

#include "util/unicode_text.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

bool is_control_character(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

bool is_direction_control(char32_t character) {
  return (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069);
}

bool is_line_break(char32_t character) {
  return character == '\n' || character == '\r' || character == 0x2028 || character == 0x2029;
}

bool is_refused_character(char32_t character, TextLines lines) {
  if (is_direction_control(character)) return true;
  if (lines == TextLines::several && (character == '\t' || is_line_break(character))) return false;
  return is_control_character(character) || is_line_break(character);
}

}  // namespace

std::string trimmed_or_empty(const std::optional<std::string>& text) {
  return text ? std::string(trim_white_space(*text)) : std::string();
}

std::optional<std::string> non_blank(std::string_view text) {
  if (trim_white_space(text).empty()) return std::nullopt;
  return std::string(text);
}

std::optional<std::string_view> non_blank_view(std::string_view text) {
  if (trim_white_space(text).empty()) return std::nullopt;
  return text;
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

RepositoryResult<void> check_text(std::string_view text, std::string_view label, TextLines lines) {
  const std::string_view stored = trim_white_space(text);
  for (std::string_view rest = stored; !rest.empty();) {
    const auto character = decode_utf8_character(rest);
    if (character && is_refused_character(character->code_point, lines))
      return Unexpected(RepositoryError::validation(
          fmt::format("{} cannot contain control characters or text-direction marks.", label)));
    rest.remove_prefix(character ? character->length : 1);
  }
  if (lines == TextLines::one && character_count(stored) > kLongestLine)
    return Unexpected(RepositoryError::validation(fmt::format("{} must be {} characters or fewer.", label, kLongestLine)));
  return {};
}

}  // namespace tolvane::repository
