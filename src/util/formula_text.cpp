#include "util/formula_text.h"

#include <cstddef>

namespace tolvane {
namespace {

// True when `text`, after any apostrophes, begins with a character that
// makes a spreadsheet evaluate the cell.
bool needs_formula_guard(std::string_view text) {
  const std::size_t first = text.find_first_not_of('\'');
  if (first == std::string_view::npos) return false;
  switch (text[first]) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string guard_formula_text(std::string text) {
  if (needs_formula_guard(text)) text.insert(text.begin(), '\'');
  return text;
}

std::string_view unguard_formula_text(std::string_view text) {
  if (text.starts_with('\'') && needs_formula_guard(text)) text.remove_prefix(1);
  return text;
}

}  // namespace tolvane
