/*
 * Copies well-formed UTF-8 characters through unchanged and puts a replacement character in place
 * of what does not decode.
 */
#include "util/text.h"

#include "util/utf8.h"

namespace tolvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    if (const auto character = decode_utf8_character(bytes)) {
      text += bytes.substr(0, character->length);
      bytes.remove_prefix(character->length);
    } else {
      text += kReplacement;
      // Skipping one byte keeps a good character that follows; "\xFF\xFE" gives two replacements.
      bytes.remove_prefix(1);
    }
  }
  return text;
}

}  // namespace tolvane
