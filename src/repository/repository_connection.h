// The connection a repository operation works on, with the failure to open it
// as the repository's Database error.
//
//   auto connection = open_repository_connection(context.database_file);
//   if (!connection) return Unexpected(std::move(connection).error());
#pragma once

#include <filesystem>
#include <utility>

#include "database/connection.h"
#include "repository/repository_error.h"

namespace tolvane::repository {

[[nodiscard]] inline RepositoryResult<database::Connection> open_repository_connection(
    const std::filesystem::path& database_file) {
  auto opened = database::open_connection(database_file);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  return std::move(*opened);
}

}  // namespace tolvane::repository
