#pragma once
// SQL functions every connection of the shop database has.
//
//   contains_folded(needle, text...)  1 when one of the texts holds `needle`,
//                                     both read through fold_for_search (letter
//                                     case and accents alike); 0 when none
//                                     does. NULL texts hold nothing; a NULL
//                                     needle gives NULL.
//
// A "%" or "_" in the needle keeps its LIKE meaning (any run of characters,
// any one character), so contains_folded(needle, x) answers what
// fold(x) LIKE '%' || fold(needle) || '%' answers for valid UTF-8, in one call
// for several texts and, for a needle without "%" or "_" and an ASCII text,
// without writing the fold or matching a pattern: the searches that test
// every client and pet of the shop spend most of their time here.

#include <sqlite3.h>

namespace tolvane::database {

// Adds the functions above to `connection`. Throws SqliteError when SQLite
// refuses them.
void define_text_functions(sqlite3* connection);

}  // namespace tolvane::database
