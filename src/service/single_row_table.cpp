/*
 * Builds the two errors that the header's templates return for conditions SQLite itself does not
 * report: an absent row and a restore under way.
 */
#include "service/single_row_table.h"

#include <fmt/format.h>

#include <string>

namespace tolvane::service {

database::DatabaseError missing_single_row(std::string_view table) {
  return database::DatabaseError(
      database::DatabaseError::IntegrityCheckFailed{fmt::format("the {} row is missing", table)});
}

database::DatabaseError restore_in_progress() {
  return database::DatabaseError(
      database::DatabaseError::IntegrityCheckFailed{std::string(database::kRestoreInProgressSentence)});
}

}  // namespace tolvane::service
