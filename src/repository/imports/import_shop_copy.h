// The shop as the dry run checks a file against it. The dry run writes every
// row as the real import would, to learn which rows the shop refuses, and
// throws the writes away; in a transaction on the shop itself it would hold
// the write lock from its first row to its last, and every save at the front
// desk meanwhile would wait for it and then fail. It writes on a copy of its
// own instead: every page of the shop read from one snapshot, which the shop's
// writers never wait for, into a temporary database that is gone once the
// copy is let go.
//
//   auto copy = private_copy_of_shop(database_file);
//   if (!copy) return Unexpected(std::move(copy).error());
//   ... rows written on *copy, none of them reaching the shop ...
#pragma once

#include <filesystem>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

// A private copy of the shop at `database_file`, on a connection opened as
// the shop's are, with the page cache of an import's run. A failure to open
// the shop or to copy it is the repository's Database error.
[[nodiscard]] RepositoryResult<database::Connection> private_copy_of_shop(const std::filesystem::path& database_file);

}  // namespace tolvane::repository
