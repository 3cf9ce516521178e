/*
 * Counts characters and lower-cases text held as UTF-8. Both public functions walk the text from
 * the front, decoding one sequence at a time and removing its bytes. A byte that starts no
 * well-formed sequence is taken alone, so malformed input still moves the loop forward and is not
 * an error.
 */
#include "repository/unicode_text.h"

#include <locale.h>
#include <wctype.h>

#include <optional>

namespace tolvane::repository {

namespace {

struct DecodedCharacter {
  char32_t value;
  std::size_t length;
};

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The well-formed UTF-8 sequence at the start of `text`, or none.
std::optional<DecodedCharacter> decode_first(std::string_view text) {
  // Reads the first byte unchecked, so `text` must not be empty; both callers loop until it is.
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) return DecodedCharacter{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  // The lead bytes C0 and C1 could only begin overlong forms, and F5 upwards would exceed 10FFFF,
  // so they fall through to none.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!is_continuation(byte)) return std::nullopt;
    // Each continuation byte adds six bits: C3 89 starts with 3, and 3 * 64 + 9 gives C9, the
    // letter É.
    value = (value << 6) | (byte & 0x3F);
  }
  // Indexed by sequence length. E0 80 80 decodes to 0, below the 800 that three bytes must reach,
  // and is refused as overlong; ED A0 80 gives the surrogate D800 and is refused as well.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return std::nullopt;
  return DecodedCharacter{value, length};
}

// Does not check its input, so the value must be a valid code point. E9 is written as C3 A9.
void append_utf8(std::string& out, char32_t value) {
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (value >> 6)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (value >> 12)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (value >> 18)));
    out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

// The C library's Unicode case tables, independent of the process locale.
// Null when the UTF-8 locale is missing; lower-casing then folds ASCII only.
locale_t unicode_locale() {
  // Created once on first use and kept for the life of the process.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t lower_character(char32_t value) {
  if (value >= 'A' && value <= 'Z') return value + ('a' - 'A');
  if (value < 0x80 || unicode_locale() == nullptr) return value;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(value), unicode_locale()));
}

}  // namespace

// Counts code points, not what a reader sees as one letter: an e followed by a combining accent
// counts as two.
std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    const auto decoded = decode_first(text);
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
    const auto decoded = decode_first(text);
    if (!decoded) {
      // Malformed bytes are copied unchanged, so they survive lower-casing.
      lowered.push_back(text.front());
      text.remove_prefix(1);
      continue;
    }
    if (decoded->value == kCapitalIWithDot) {
      // The one letter whose lower-case form is two characters.
      lowered.push_back('i');
      append_utf8(lowered, kCombiningDotAbove);
    } else {
      append_utf8(lowered, lower_character(decoded->value));
    }
    text.remove_prefix(decoded->length);
  }
  return lowered;
}

}  // namespace tolvane::repository
