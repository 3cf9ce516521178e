// Whether a client or a pet is in the shop: a visit of theirs checked in, in
// progress or ready for pickup. Such a visit is worked from the shop floor's
// lists of active clients and pets, so archiving either waits until it ends.
//
//   if (auto allowed = refuse_while_visit_under_way(connection, VisitHolder::Pet, pet_row_id); !allowed)
//     return Unexpected(std::move(allowed).error());  // "This pet has a visit under way. ..."
//   "... OR p.id IN " + holders_with_visit_under_way_sql(VisitHolder::Pet)
#pragma once

#include <cstdint>
#include <string>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

enum class VisitHolder { Client, Pet };

// Inside the caller's transaction: InvalidState "This {client|pet} has a visit
// under way. Archive the {client|pet} once that visit ends." when the row
// `row_id` of the holder's table has a visit under way; else nothing.
[[nodiscard]] RepositoryResult<void> refuse_while_visit_under_way(database::Connection& connection, VisitHolder holder,
                                                                  std::int64_t row_id);

// The row ids of the clients or pets with a visit under way, as a subquery for
// an IN test: "(SELECT client_id FROM appointments WHERE unlikely(status IN (...)))".
// unlikely() tells the planner that few of the shop's visits are under way, so
// it reads them through the status index rather than passing over every visit
// in an index that holds the holder's column.
[[nodiscard]] const std::string& holders_with_visit_under_way_sql(VisitHolder holder);

}  // namespace tolvane::repository
