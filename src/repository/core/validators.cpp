/*
 * Checks and tidies text typed by a user before it is stored. The blank helpers turn absent or
 * blank text into an empty string or none, while the validators answer success or a Validation
 * sentence meant for the page. check_text walks the text one character at a time and, at the first
 * refused one, asks where_refused to describe the spot. Requiredness, email shape and character
 * content are separate checks, so a field that needs several must call each.
 */
#include "repository/core/validators.h"

#include <fmt/format.h>

#include <algorithm>

#include "util/unicode_text.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

bool is_control_character(char32_t character) { return character < 0x20 || (character >= 0x7F && character <= 0x9F); }

bool is_direction_control(char32_t character) {
  return (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069);
}

// U+0085 is not listed, so it counts as a control character and is refused even where several
// lines are allowed.
bool is_line_break(char32_t character) {
  return character == '\n' || character == '\r' || character == 0x2028 || character == 0x2029;
}

bool is_refused_character(char32_t character, TextLines lines) {
  if (is_direction_control(character)) return true;
  // This exemption must precede the control test, because tab, line feed and carriage return all
  // lie below 0x20.
  if (lines == TextLines::several && (character == '\t' || is_line_break(character))) return false;
  return is_control_character(character) || is_line_break(character);
}

constexpr std::size_t kCharactersShownBefore = 16;

// Where the first refused character of a text stands, said so that a person
// can find a character no screen shows: the characters just before it on its
// line, or the start of its line. `before` is the text up to that character.
std::string where_refused(std::string_view before) {
  const std::size_t line_start = before.rfind('\n');
  // Only line feeds are counted, so a lone carriage return or U+2028 does not start a new line in
  // the message.
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  std::string_view on_line = line_start == std::string_view::npos ? before : before.substr(line_start + 1);
  if (on_line.empty())
    return line == 1 ? std::string("The first is at the start.")
                     : fmt::format("The first is at the start of line {}.", line);
  // The last characters of the line, cut at a character's first byte.
  std::size_t start = on_line.size();
  // Each round steps back one whole character, skipping UTF-8 continuation bytes (10xxxxxx), so
  // the quote never begins mid-character. With 20 ASCII characters start ends at 4 and an ellipsis
  // is shown; with 16 it reaches 0 and none is.
  for (std::size_t shown = 0; start > 0 && shown < kCharactersShownBefore; ++shown) {
    --start;
    while (start > 0 && (static_cast<unsigned char>(on_line[start]) & 0xC0) == 0x80) --start;
  }
  return fmt::format("The first is right after \u201c{}{}\u201d.", start > 0 ? "\u2026" : "", on_line.substr(start));
}

}  // namespace

std::string trimmed_or_empty(const std::optional<std::string>& text) {
  return text ? std::string(trim_white_space(*text)) : std::string();
}

// Trimming serves the test alone; the text comes back with its outer spaces intact.
std::optional<std::string> non_blank(std::string_view text) {
  if (trim_white_space(text).empty()) return std::nullopt;
  return std::string(text);
}

// The view points into the caller's text and must not outlive it.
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
  // Empty passes, which leaves the field optional unless required_text is called too. Nothing is
  // trimmed, so a trailing space is refused.
  if (text.empty() || (text.find('@') != std::string_view::npos && !contains_white_space(text))) {
    return {};
  }
  return Unexpected(RepositoryError::validation("Enter a valid email address."));
}

RepositoryResult<void> check_text(std::string_view text, std::string_view label, TextLines lines) {
  // White space at the ends is neither checked nor counted, so the verdict holds for the trimmed
  // text.
  const std::string_view stored = trim_white_space(text);
  for (std::string_view rest = stored; !rest.empty();) {
    const auto character = decode_utf8_character(rest);
    if (character && is_refused_character(character->code_point, lines))
      return Unexpected(RepositoryError::validation(
          fmt::format("{} cannot contain control characters or text-direction marks. {}", label,
                      where_refused(stored.substr(0, stored.size() - rest.size())))));
    // A byte that does not decode is stepped over singly, so the loop always advances and ends.
    rest.remove_prefix(character ? character->length : 1);
  }
  if (lines == TextLines::one && character_count(stored) > kLongestLine)
    return Unexpected(
        RepositoryError::validation(fmt::format("{} must be {} characters or fewer.", label, kLongestLine)));
  return {};
}

}  // namespace tolvane::repository
