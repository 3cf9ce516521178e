// The integrity and foreign-key checks of a database file that nothing writes
// meanwhile (a backup's snapshot, a restore's staged copy), shared out among
// several connections side by side.
//
// On a large shop "PRAGMA integrity_check" keeps one core busy for half a
// minute, nearly all of it looking each row up in every index of its table.
// Here one connection runs "PRAGMA quick_check" over the whole file (every
// page of every tree, the free list, pages used twice or never, each row's
// NOT NULL and CHECK constraints) while the others share the rest, the
// largest parts first: for each plain index of a rowid table, that it holds
// exactly its table's rows, UNIQUE included (index_content_check.h), so that
// the many indexes of one large table are checked side by side; for any other
// table, "PRAGMA integrity_check(table)" (its trees, and that each of its
// indexes holds exactly its rows); and pragma_foreign_key_check(table).
// Together the parts check everything the one-connection integrity and
// foreign-key checks check.
//
// The answer is only whether every part came back clean. When one finds a
// fault or cannot run, the caller runs the one-connection checks, so a
// refusal names the same first row as they always did.
//
// The whole-file check runs on a connection that knows the file's CHECK
// constraints: SQLite drops them from the schema of a read-only connection,
// whose checks then pass a row that breaks one. The rest needs none of them
// and runs on read-only connections.
//
//   if (!checks_pass_side_by_side(constrained, snapshot)) { ... PRAGMA integrity_check on `constrained` ... }
//
// The read-only checkers open the file with open_plain_connection, never
// through the live-data gate: a file the gate guards is checked only with an
// opener of the caller's, who holds a pass of the gate until this returns.
#pragma once

#include <filesystem>
#include <functional>

#include "database/sqlite.h"

namespace tolvane::database {

// Opens one checker's read-only connection to the file.
using CheckerOpener = std::function<Connection(const std::filesystem::path&)>;

// `constrained` is the caller's connection to the file at `path`, read-write
// (open_constraint_checker for a copy), and runs the whole-file check.
[[nodiscard]] bool checks_pass_side_by_side(Connection& constrained, const std::filesystem::path& path);
[[nodiscard]] bool checks_pass_side_by_side(Connection& constrained, const std::filesystem::path& path,
                                            const CheckerOpener& open);
// The checks of a copy (a snapshot, a staged restore) on connections of their own.
[[nodiscard]] bool checks_pass_side_by_side(const std::filesystem::path& path);

}  // namespace tolvane::database
