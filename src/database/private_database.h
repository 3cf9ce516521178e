// A database of one connection's own, for a copy of the shop that is written
// and thrown away:
//
//   Connection copy = open_private_database();
//   ... the shop copied into it and changed ...  // gone once `copy` closes
#pragma once

#include "database/sqlite.h"

namespace tolvane::database {

// A new, empty database opened as open_connection opens the shop (its SQL
// functions and pragmas, so the shop's schema works in it), kept in a
// temporary file that SQLite unlinks as it creates it: nothing of it is left
// once the connection closes, even after a crash. Throws SqliteError.
[[nodiscard]] Connection open_private_database();

}  // namespace tolvane::database
