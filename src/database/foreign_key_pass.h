// The check of the live shop database's rows at start-up, shared out among a
// few connections: their foreign keys, and their own constraints.
//
// On a large shop the check reads every row that names another record and
// looks each named record up: seconds on one connection, which the opening
// window waits for. Here each table with foreign keys is checked on its own,
// the largest first, by a few read-only connections side by side. When every
// table is clean that is the answer; when any table holds a violation, or a
// checker fails, check_foreign_keys itself runs on `connection` and gives the
// answer, so a refusal names the same first violation as the one-connection
// check does.
//
// Meanwhile "PRAGMA quick_check" runs on `connection`, a read-write one,
// which knows the file's CHECK constraints (a read-only connection does
// not): each row's CHECK and NOT NULL constraints and every tree's pages, as
// a row another program wrote with the constraints ignored breaks them. Its
// first fault is IntegrityCheckFailed (check contents) with its text.
//
//   if (auto checked = check_rows_side_by_side(connection, path); !checked) ...
//
// The checkers pass the live-data gate as other connections do, on threads of
// their own: only for a caller that does not hold the gate itself, or they
// would wait for it. A caller that looks at the file another way (start-up's
// look that changes nothing, untouched_look.h) gives the checkers' opener.
#pragma once

#include <filesystem>

#include "database/database_error.h"
#include "database/integrity_pass.h"
#include "database/sqlite.h"

namespace tolvane::database {

[[nodiscard]] DatabaseResult<void> check_rows_side_by_side(Connection& connection, const std::filesystem::path& path);
[[nodiscard]] DatabaseResult<void> check_rows_side_by_side(Connection& connection, const std::filesystem::path& path,
                                                           const CheckerOpener& open);

}  // namespace tolvane::database
