#include "util/search_fold.h"

#include <algorithm>
#include <iterator>

#include "util/unicode_text.h"
#include "util/utf8.h"

namespace tolvane {
namespace {

struct LetterBase {
  char32_t letter;
  char32_t base;
};

constexpr LetterBase kLetterBases[] = {
#include "util/letter_bases.inc"
};

bool is_combining_mark(char32_t character) { return character >= 0x300 && character <= 0x36F; }

// The apostrophes and dashes other programs and keyboards write for "'" and
// "-": curly and modifier apostrophes, the acute accent and prime typed as
// one, hyphens and dashes of every length, the minus sign, and their small
// and full-width forms. The ASCII grave accent stays itself: ASCII text folds
// by letter case alone (the search's fast path counts on it).
char32_t punctuation_base(char32_t character) {
  switch (character) {
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x02BC:
    case 0x00B4:
    case 0x2032:
    case 0xFF07:
      return '\'';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
    case 0xFE58:
    case 0xFE63:
    case 0xFF0D:
      return '-';
    default:
      return character;
  }
}

// The letter's base, in lower case when it is one of A to Z: a capital the C
// library's tables do not lower-case still folds to the same text as its
// small letter.
char32_t base_letter(char32_t letter) {
  const auto found = std::lower_bound(std::begin(kLetterBases), std::end(kLetterBases), letter,
                                      [](const LetterBase& entry, char32_t wanted) { return entry.letter < wanted; });
  if (found == std::end(kLetterBases) || found->letter != letter) return letter;
  return found->base >= 'A' && found->base <= 'Z' ? found->base + ('a' - 'A') : found->base;
}

}  // namespace

void append_folded_for_search(std::string& out, std::string_view text) {
  const std::string lowered = lower_case(text);
  std::string_view rest = lowered;
  while (!rest.empty()) {
    const auto decoded = decode_utf8_character(rest);
    if (!decoded) {
      out.push_back(rest.front());
      rest.remove_prefix(1);
      continue;
    }
    rest.remove_prefix(decoded->length);
    if (decoded->code_point < 0x80) {
      out.push_back(static_cast<char>(decoded->code_point));
    } else if (!is_combining_mark(decoded->code_point)) {
      append_utf8(out, base_letter(punctuation_base(decoded->code_point)));
    }
  }
}

std::string fold_for_search(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  append_folded_for_search(folded, text);
  return folded;
}

}  // namespace tolvane
