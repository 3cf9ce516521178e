// Statements that prove each index of a table holds exactly the table's rows,
// one statement per index, so that the indexes of one large table can be
// checked on several connections side by side instead of in one
// "PRAGMA integrity_check(table)".
//
// A statement answers one row, "ok" when its index is sound, with the index's
// name bound as ?1. It proves three things, reading the table with
// NOT INDEXED and the index with INDEXED BY:
//   - the index b-tree holds as many entries as the table has rows that meet
//     the partial index's condition (entries counted page by page, so that no
//     condition or range leaves one out);
//   - each such row has its entry: a seek on every key column (IS) and the
//     rowid finds it. As entries carry the rowid, count and presence together
//     mean the index holds exactly those rows;
//   - in a UNIQUE index no two entries whose key columns are all non-NULL
//     share a key.
// What the table's own check covers besides (every tree's structure, page use,
// NOT NULL, CHECK) is the whole-file "PRAGMA quick_check"'s job.
//
// Only a rowid table whose indexes are all plain gets the statements: every
// key column an ordinary column of the table in the column's own collation,
// and the stored CREATE INDEX text exactly what its key columns and partial
// condition rebuild (an automatic index has none). The condition's text comes
// from the file, which may come from an archive: it is only ever wrapped in
// parentheses in statements for a read-only connection, and only once the
// rebuilt text has shown it is the whole condition SQLite parsed. Every
// statement's plan must seek its index on the whole key and the rowid.
// Anything else (an expression index, another collation, an unusual plan)
// leaves the table to "PRAGMA integrity_check(table)".
//
//   if (auto checks = index_content_checks(connection, "appointments")) { ... one part per check ... }
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"

namespace tolvane::database {

struct IndexContentCheck {
  std::string index;  // bound as ?1
  std::string sql;
};

// One check per index of `table`, none for a table without indexes, or
// nothing when the table does not qualify (see above). Never throws for a
// table that does not qualify; throws SqliteError when the file cannot be read.
[[nodiscard]] std::optional<std::vector<IndexContentCheck>> index_content_checks(Connection& connection,
                                                                                 std::string_view table);

}  // namespace tolvane::database
