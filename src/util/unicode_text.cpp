/*
 * Lower-cases, counts and classifies Unicode characters. Text is walked one decoded UTF-8
 * character at a time, and a byte that does not decode is stepped over singly, so each walk
 * reaches the end. ASCII is settled by plain ranges, and other characters go to the C library
 * through one shared locale.
 */
#include "util/unicode_text.h"

#include <locale.h>
#include <wctype.h>

#include "util/utf8.h"

namespace tolvane {

namespace {

// The C library's Unicode case tables, independent of the process locale.
// Null when the UTF-8 locale is missing; lower-casing then folds ASCII only.
locale_t unicode_locale() {
  // Made once, on first use, and kept for the life of the process; a failure is kept too and not
  // tried again.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t lower_character(char32_t value) {
  if (value >= 'A' && value <= 'Z') return value + ('a' - 'A');
  if (value < 0x80 || unicode_locale() == nullptr) return value;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(value), unicode_locale()));
}

}  // namespace

bool is_letter_or_digit(char32_t character) {
  if (character < 0x80)
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9');
  // Without the locale, no character beyond ASCII counts as a letter or digit.
  return unicode_locale() != nullptr && iswalnum_l(static_cast<wint_t>(character), unicode_locale()) != 0;
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    const auto decoded = decode_utf8_character(text);
    // An undecodable byte counts as one character.
    text.remove_prefix(decoded ? decoded->length : 1);
    ++count;
  }
  return count;
}

std::string lower_case(std::string_view text) {
  constexpr char32_t kCapitalIWithDot = 0x130;
  constexpr char32_t kCombiningDotAbove = 0x307;
  std::string lowered;
  lowered.reserve(text.size());
  while (!text.empty()) {
    const auto decoded = decode_utf8_character(text);
    if (!decoded) {
      // Kept as it is, so malformed input survives lower-casing.
      lowered.push_back(text.front());
      text.remove_prefix(1);
      continue;
    }
    if (decoded->code_point == kCapitalIWithDot) {
      // The one letter whose lower-case form is two characters.
      lowered.push_back('i');
      append_utf8(lowered, kCombiningDotAbove);
    } else {
      append_utf8(lowered, lower_character(decoded->code_point));
    }
    text.remove_prefix(decoded->length);
  }
  return lowered;
}

}  // namespace tolvane
