// Reading UTF-8 one character at a time, under the one rule of well-formedness
// every reader of text shares (no overlong forms, no surrogates, nothing beyond
// U+10FFFF, no truncated sequences).
//
//   auto character = decode_utf8_character("\xC3\xAB!");  // {U+00EB, 2}
//   if (!character) ...  // the first byte starts no well-formed sequence
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

struct Utf8Character {
  char32_t code_point;
  std::size_t length;  // in bytes, 1 to 4
};

// The well-formed UTF-8 sequence at the start of `bytes`, or none when `bytes`
// is empty or its first byte begins no well-formed sequence.
[[nodiscard]] std::optional<Utf8Character> decode_utf8_character(std::string_view bytes);

// Appends the UTF-8 form of the Unicode scalar value `code_point` to `out`.
void append_utf8(std::string& out, char32_t code_point);

// True when all of `bytes` is well-formed UTF-8 (the empty text is).
[[nodiscard]] bool is_well_formed_utf8(std::string_view bytes);

}  // namespace tolvane
