// Unicode-aware counting and case folding of UTF-8 text, for the rules that
// speak of characters rather than bytes (length limits) and of lower-casing
// beyond ASCII (normalised e-mail addresses, search texts).
//
//   character_count("Zoë") == 3
//   lower_case("ÉMILE@Example.com") == "émile@example.com"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// The number of Unicode scalar values in `text`.
[[nodiscard]] std::size_t character_count(std::string_view text);

// `text` with every letter that has a lower-case form replaced by it, beyond
// ASCII too ("Ä" -> "ä", "Ω" -> "ω", "İ" -> "i" followed by U+0307). Bytes that
// are not well-formed UTF-8 are kept as they are.
[[nodiscard]] std::string lower_case(std::string_view text);

// True for a letter or digit of any script ("a", "7", "ß", "Ж", "٣"), by the C
// library's Unicode tables; false for everything else, and for everything
// beyond ASCII when those tables are missing.
[[nodiscard]] bool is_letter_or_digit(char32_t character);

}  // namespace tolvane
