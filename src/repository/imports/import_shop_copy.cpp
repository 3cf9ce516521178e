#include "repository/imports/import_shop_copy.h"

#include <fmt/format.h>

#include "backup/backup_writer.h"
#include "database/private_database.h"
#include "repository/core/repository_connection.h"
#include "repository/imports/import_run.h"

namespace tolvane::repository {

RepositoryResult<database::Connection> private_copy_of_shop(const std::filesystem::path& database_file) {
  auto shop = open_repository_connection(database_file);
  if (!shop) return Unexpected(std::move(shop).error());
  return returning_repository_errors([&]() -> RepositoryResult<database::Connection> {
    database::Connection copy = database::open_private_database();
    // Set first, so the copied pages stay in memory for the rows rather than
    // going out to the temporary file and being read back.
    copy.exec(fmt::format("PRAGMA cache_size = -{}", kImportRunCacheKibibytes));
    backup::copy_database_snapshot(*shop, copy);
    return copy;
  });
}

}  // namespace tolvane::repository
