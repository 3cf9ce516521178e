#include "util/white_space.h"

#include <cstddef>

#include "util/utf8.h"

namespace tolvane {

namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point at the start of `text` and its length in bytes. A byte that
// starts no well-formed sequence reads as U+FFFD with length 1, which is never
// white space.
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

std::vector<std::string_view> white_space_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t word_start = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    const Utf8Character next = decode_first(text.substr(position));
    if (is_white_space(next.code_point)) {
      if (position > word_start) words.push_back(text.substr(word_start, position - word_start));
      word_start = position + next.length;
    }
    position += next.length;
  }
  if (position > word_start) words.push_back(text.substr(word_start));
  return words;
}

}  // namespace tolvane
