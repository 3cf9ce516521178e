#pragma once
// SQL functions every connection of the shop database has.
//
//   contains_folded(needle, text...)  1 when one of the texts holds `needle`,
//                                     ASCII letters compared without regard to
//                                     case; 0 when none does. NULL texts hold
//                                     nothing; a NULL needle gives NULL.
//
// For a needle without "%" or "_", contains_folded(needle, x) answers what
// x LIKE '%' || needle || '%' answers for valid UTF-8 (SQLite's LIKE also
// folds ASCII letters only), in one call for several texts and without
// LIKE's pattern matching, which the searches that test every client and pet
// of the shop spend most of their time in.

#include <sqlite3.h>

namespace tolvane::database {

// Adds the functions above to `connection`. Throws SqliteError when SQLite
// refuses them.
void define_text_functions(sqlite3* connection);

}  // namespace tolvane::database
