// Whether a client or a pet is in the shop: a visit of theirs checked in, in
// progress or ready for pickup. Such a visit is worked from the shop floor's
// lists of active clients and pets, so archiving either waits until it ends.
//
//   if (auto allowed = refuse_while_visit_under_way(connection, VisitHolder::Pet, pet_row_id); !allowed)
//     return Unexpected(std::move(allowed).error());  // "This pet has a visit under way. ..."
#pragma once

#include <cstdint>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

enum class VisitHolder { Client, Pet };

// Inside the caller's transaction: InvalidState "This {client|pet} has a visit
// under way. Archive the {client|pet} once that visit ends." when the row
// `row_id` of the holder's table has a visit under way; else nothing.
[[nodiscard]] RepositoryResult<void> refuse_while_visit_under_way(database::Connection& connection, VisitHolder holder,
                                                                  std::int64_t row_id);

}  // namespace tolvane::repository
