#pragma once
// The least the checks of a backup's database copy can cost on this machine:
// what "PRAGMA integrity_check" and "PRAGMA foreign_key_check" check, shared
// out among connections side by side as our backup shares them, through the
// plain C API.
//
// One read-write connection (query_only), which knows the file's CHECK
// constraints, runs "PRAGMA quick_check" over the whole file: every tree, the
// free list, pages used twice or never, each row's NOT NULL and CHECK
// constraints. Meanwhile read-only connections share the rest, the longest
// first: for a rowid table whose indexes all key on its own columns in their
// own collation, one statement per index proving that the index holds exactly
// the table's rows (as many entries as rows its condition takes, each such
// row's entry found by its key and rowid, no key twice in a UNIQUE index); for
// any other table with indexes, "PRAGMA integrity_check(table)"; and
// pragma_foreign_key_check(table) for each table with foreign keys.
//
// Written for a file the bench made, not for any file: a partial index's
// condition is read from its CREATE INDEX text at the first " WHERE ".
//
//   check_copy_side_by_side(copy, threads);  // throws when a check finds a fault

#include <filesystem>

namespace tolvane::bench {

// Checks `copy` on at most `threads` connections at once (the quick check's
// among them). Throws std::runtime_error naming the first part that found a
// fault or could not run.
void check_copy_side_by_side(const std::filesystem::path& copy, unsigned threads);

}  // namespace tolvane::bench
