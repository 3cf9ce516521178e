#include "util/decimal_digits.h"

#include <algorithm>
#include <array>

#include "util/utf8.h"

namespace tolvane {
namespace {

// The digit zero of each run of ten Nd characters, in ascending order
// (Unicode 17). Unicode keeps every script's decimal digits contiguous and in
// order, so a digit's value is its distance from the zero before it.
constexpr std::array<char32_t, 77> kDigitZeros = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,  0x0C66,  0x0CE6,  0x0D66,
    0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,
    0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30,
    0x10D40, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x116D0, 0x116DA, 0x11730,
    0x118E0, 0x11950, 0x11BF0, 0x11C50, 0x11D50, 0x11DA0, 0x11DE0, 0x11F50, 0x16130, 0x16A60, 0x16AC0, 0x16B50, 0x16D70,
    0x1CCF0, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E5F1, 0x1E950, 0x1FBF0,
};

}  // namespace

std::optional<int> decimal_digit_value(char32_t character) {
  if (character >= '0' && character <= '9') return static_cast<int>(character - '0');
  // The last zero at or before the character.
  const auto after = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), character);
  if (after == kDigitZeros.begin()) return std::nullopt;
  const char32_t distance = character - *std::prev(after);
  if (distance > 9) return std::nullopt;
  return static_cast<int>(distance);
}

std::optional<DecimalDigit> leading_decimal_digit(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char first = text.front();
  if (first >= '0' && first <= '9') return DecimalDigit{first - '0', 1};
  if (static_cast<unsigned char>(first) < 0x80) return std::nullopt;
  const auto character = decode_utf8_character(text);
  if (!character) return std::nullopt;
  const auto value = decimal_digit_value(character->code_point);
  if (!value) return std::nullopt;
  return DecimalDigit{*value, character->length};
}

}  // namespace tolvane
