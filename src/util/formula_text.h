// Text cells of the CSV files that people open in a spreadsheet. A
// spreadsheet takes a cell beginning with "=", "+", "-", "@", a tab or a
// carriage return for a formula and evaluates it, so a client named
// =HYPERLINK("http://...","x") would open as a live link. Such a text is
// written with a leading apostrophe, which spreadsheets show as plain text,
// and the import takes that apostrophe off again.
//
// A text whose apostrophes already stand before one of those characters gets
// one more as well, so that reading back removes exactly the one added:
// unguard_formula_text(guard_formula_text(text)) == text for every text.
//
//   guard_formula_text("=1+2")   == "'=1+2"
//   guard_formula_text("a=b")    == "a=b"
//   guard_formula_text("'-5")    == "''-5"
//   unguard_formula_text("'-5")  == "-5"
//   unguard_formula_text("'Tis") == "'Tis"
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// `text`, with a leading apostrophe when a spreadsheet would read it as a formula.
[[nodiscard]] std::string guard_formula_text(std::string text);

// `text` without the apostrophe that guard_formula_text adds; any other text unchanged.
[[nodiscard]] std::string_view unguard_formula_text(std::string_view text);

}  // namespace tolvane
