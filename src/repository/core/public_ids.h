// Turning the public ids the page sends into row ids and back.
//
// These are the only places where a table name is written into SQL text, so
// they accept only the table names of a fixed list, compared exactly.
//
//   auto client_id = lookup_id_by_public_id(connection, "clients", input.client_id);
//   if (!client_id) return Unexpected(client_id.error());  // NotFound "client" ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

// The row id of the row of `table` whose public_id is `public_id` (matched as
// given, case included). Validation "Unsupported record type." for a table
// outside the list; NotFound with the table's entity word when no row matches.
[[nodiscard]] RepositoryResult<std::int64_t> lookup_id_by_public_id(database::Connection& connection,
                                                                    std::string_view table, std::string_view public_id);

// lookup_id_by_public_id for an id that may be left out: none stays none.
[[nodiscard]] RepositoryResult<std::optional<std::int64_t>> lookup_optional_id_by_public_id(
    database::Connection& connection, std::string_view table, const std::optional<std::string>& public_id);

// The public id of row `row_id` of `table`. The list is the one above without
// client_phones, service_pricing_rules and staff_availability.
[[nodiscard]] RepositoryResult<std::string> public_id_for_record(database::Connection& connection,
                                                                 std::string_view table, std::int64_t row_id);

}  // namespace tolvane::repository
