// The staff member a visit row names as its groomer. A name fits a member by
// their full name or display name, else by one word of their full name, in
// any letter case and spacing; the one active member it fits is linked. A
// name that fits two active members alike stops the row naming them, since
// the import never picks one; a name that fits no active member leaves the
// visit without a groomer and says so on its row. Reads inside the import's
// transaction; statements failing throw SqliteError.
//
//   auto groomer = match_import_groomer(connection, "Lee");  // Lee Park (shown as Lee), not Jordan Lee
//   if (groomer && groomer->warning) warnings.push_back(*groomer->warning);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

struct ImportGroomer {
  std::optional<std::int64_t> staff_id;  // none: the visit has no groomer
  std::optional<std::string> warning;    // why the groomer the row names is not linked
};

// None (or a blank name) links no groomer, without a word.
[[nodiscard]] RepositoryResult<ImportGroomer> match_import_groomer(database::Connection& connection,
                                                                   std::optional<std::string_view> name);

}  // namespace tolvane::repository
