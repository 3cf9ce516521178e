/*
 * Decodes, encodes and validates UTF-8. Validation alternates between skipping a run of ASCII and
 * decoding one multi-byte sequence, so the decoder alone settles what counts as well formed.
 * Encoding reverses decoding for Unicode scalar values and checks nothing itself. No state is kept
 * between calls.
 */
#include "util/utf8.h"

#include <cstdint>
#include <cstring>

namespace tolvane {
namespace {

// The length of the run of ASCII bytes at the start of `bytes`, found eight
// bytes at a time: stored text is almost all ASCII, and the whole-data
// snapshot checks megabytes of it on every read.
std::size_t ascii_prefix_length(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t length = 0;
  // `length` never exceeds the size, so this subtraction cannot wrap below zero.
  while (bytes.size() - length >= sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    // Copied rather than read through a cast pointer, as the text may start at any alignment. Byte
    // order does not matter: the mask is the same for every byte.
    std::memcpy(&word, bytes.data() + length, sizeof word);
    // The byte loop below then finds the exact place within this word: "abcë" padded to eight
    // bytes gives 3.
    if ((word & kHighBits) != 0) break;
    length += sizeof word;
  }
  while (length < bytes.size() && static_cast<unsigned char>(bytes[length]) < 0x80) ++length;
  return length;
}

}  // namespace

std::optional<Utf8Character> decode_utf8_character(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return Utf8Character{lead, 1};
  std::size_t length = 0;
  char32_t code_point = 0;
  // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start overlong forms, so
  // they all end in the refusal below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // Must come before the loop, which indexes up to `length` without a bounds check.
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: C3 AB gives 0x03, then (0x03 << 6) | 0x2B = 0xEB.
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  // The shortest form only, and only Unicode scalar values.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Indexed by sequence length: E0 80 80 decodes to 0, below the 0x800 that three bytes need. F4
  // 90 80 80 gives 0x110000, past the last code point.
  if (code_point < kSmallest[length] || (code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF)
    return std::nullopt;
  return Utf8Character{code_point, length};
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

bool is_well_formed_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    // What remains starts with a byte of 0x80 or more, or is empty. A decoded length is at least
    // 1, so each round moves forward.
    bytes.remove_prefix(ascii_prefix_length(bytes));
    if (bytes.empty()) break;
    const auto character = decode_utf8_character(bytes);
    if (!character) return false;
    bytes.remove_prefix(character->length);
  }
  return true;
}

}  // namespace tolvane
