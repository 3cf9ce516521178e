// The active warnings an imported pet row lists, as the pets export writes
// them: titles joined with "; ". Each title becomes one active warning.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "database/sqlite.h"

namespace tolvane::repository {

// A title that names a warning type ("Bite warning") is of that type; the
// others are of type "other", and since a pet has one active warning of a
// type, they share that one warning, their titles joined with "; ". Nothing
// is added for none. Statements failing throw SqliteError.
void add_imported_pet_warnings(database::Connection& connection, std::int64_t pet_id,
                               std::optional<std::string_view> titles, std::int64_t now);

}  // namespace tolvane::repository
