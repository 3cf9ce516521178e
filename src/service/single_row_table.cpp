#include "service/single_row_table.h"

#include <fmt/format.h>

namespace tolvane::service {

database::DatabaseError missing_single_row(std::string_view table) {
  return database::DatabaseError(
      database::DatabaseError::IntegrityCheckFailed{fmt::format("the {} row is missing", table)});
}

database::DatabaseError database_failure(const repository::RepositoryError& error) {
  if (const auto* failed = error.get_if<repository::RepositoryError::Database>()) return failed->error;
  if (const auto* failed = error.get_if<repository::RepositoryError::Sqlite>()) return failed->error;
  return database::DatabaseError(
      database::DatabaseError::IntegrityCheckFailed{repository::repository_error_display(error)});
}

}  // namespace tolvane::service
