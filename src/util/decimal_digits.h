// Decimal digits of every script: the characters of Unicode's general
// category Nd, which each script writes as a run of ten, zero to nine. A
// reader that looks for numbers in what a person typed ("４１１１",
// "٤١١١", "4111") reads all of them as digits, not only ASCII 0 to 9.
//
//   decimal_digit_value(U'7')       == 7
//   decimal_digit_value(U'\uFF14')  == 4   // full-width four
//   decimal_digit_value(U'\u0663')  == 3   // Arabic-Indic three
//   decimal_digit_value(U'x')       == std::nullopt
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvane {

// The value 0 to 9 of a decimal digit of any script, or none for any other
// character (letters, other numbers such as "½" or "²", punctuation).
[[nodiscard]] std::optional<int> decimal_digit_value(char32_t character);

[[nodiscard]] inline bool is_decimal_digit(char32_t character) { return decimal_digit_value(character).has_value(); }

struct DecimalDigit {
  int value;           // 0 to 9
  std::size_t length;  // its bytes in UTF-8, 1 to 4
};

// The decimal digit of any script that the UTF-8 text `text` starts with, or
// none when it starts with another character or with no well-formed one.
//
//   leading_decimal_digit("\xD9\xA5-")  == DecimalDigit{5, 2}   // Arabic-Indic five
[[nodiscard]] std::optional<DecimalDigit> leading_decimal_digit(std::string_view text);

}  // namespace tolvane
