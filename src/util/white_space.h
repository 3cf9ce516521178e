// Unicode white space in UTF-8 text: trimming, testing and splitting on it.
//
//   trim_white_space("\xC2\xA0 Bella\n") == "Bella"
//   white_space_words(" Standard  Poodle ") == {"Standard", "Poodle"}
//
// "White space" here is Unicode White_Space (tab, line feed, vertical tab, form
// feed, carriage return, space, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000). A byte that starts no well-formed UTF-8
// sequence is never white space, so malformed text is kept rather than trimmed.
#pragma once

#include <string_view>
#include <vector>

namespace tolvane {

// `text` without white space at either end.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// True when `text` holds at least one white-space character.
[[nodiscard]] bool contains_white_space(std::string_view text);

// The pieces of `text` between runs of white space, in order, none empty.
[[nodiscard]] std::vector<std::string_view> white_space_words(std::string_view text);

}  // namespace tolvane
