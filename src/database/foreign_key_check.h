#pragma once

#include <filesystem>

#include "database/connection.h"

namespace tolvane::database {

// check_foreign_keys over the live database `path` that `connection` has
// open, its tables shared out among a few read-only connections of their
// own: on a large shop the check reads every row that names another, and
// start-up waits for it. The violation reported is the first of the
// alphabetically first table that has one; a failed open or query is `Sqlite`
// (or RestoreInProgress, as open_read_only_connection gives it).
[[nodiscard]] DatabaseResult<void> check_foreign_keys_side_by_side(Connection& connection,
                                                                   const std::filesystem::path& path);

}  // namespace tolvane::database
