// The one fold that search texts and the texts they are looked for in both go
// through: letter case beyond ASCII, accents, and the kinds of apostrophe and
// dash, so that "José Álvarez", "jose alvarez" and "ALVAREZ" read alike, as do
// "O’Doyle" and "O'Doyle".
//
//   fold_for_search("José ÁLVAREZ") == "jose alvarez"
//   fold_for_search("Dev O’Doyle–Ng") == "dev o'doyle-ng"
//   fold_for_search("Zoe\u0308") == "zoe"   // a mark typed apart from its letter
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// `text` lower-cased (as lower_case does), each accented letter written as
// its base letter (the first character of its canonical decomposition, when
// the rest is only combining diacritical marks), and the combining diacritical
// marks U+0300 to U+036F left out, and each kind of apostrophe written "'" and
// each kind of hyphen, dash or minus "-". Letters such as "ø", "ß" or "æ" have no
// such decomposition and stay. Bytes that are not well-formed UTF-8 are kept
// as they are.
[[nodiscard]] std::string fold_for_search(std::string_view text);

// Appends fold_for_search(text) to `out`, reusing its storage.
void append_folded_for_search(std::string& out, std::string_view text);

}  // namespace tolvane
