// The demo shop's staff, services, clients and pets (with their warnings),
// written inside the seeding transaction, in that order, before the bookings
// that refer to them. Every row is stamped with the run's seeding time and
// takes the public id derived from its payload id; each new key is entered in
// its kind's map for the records that follow.
//
// What the payload says about being inactive, photos and creation times is
// not kept: every demo staff member, service, pet and warning starts active.
// Staff get no PIN, password or availability.
#pragma once

#include <cstdint>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "repository/demo/demo_ids.h"
#include "repository/demo/demo_payload.h"

namespace tolvane::repository::demo {

[[nodiscard]] RepositoryResult<void> insert_demo_staff(database::Connection& connection, const Staff& staff,
                                                       DemoIdMaps& maps, std::int64_t seeded_at);

// A category named like an existing one in another letter case reuses that row.
[[nodiscard]] RepositoryResult<void> insert_demo_service(database::Connection& connection, const Service& service,
                                                         DemoIdMaps& maps, std::int64_t seeded_at);

// Its numbers go to the client's textable phone list as well.
[[nodiscard]] RepositoryResult<void> insert_demo_client(database::Connection& connection, const Client& client,
                                                        DemoIdMaps& maps, std::int64_t seeded_at);

// Validation "Demo pet references a missing client." when its client is not
// in the run; a groomer or typical service that is not is stored as none.
[[nodiscard]] RepositoryResult<void> insert_demo_pet(database::Connection& connection, const Pet& pet,
                                                     DemoIdMaps& maps, std::int64_t seeded_at);

// Grams for a weight in pounds: truncated, 0 below 1 g, at most 500,000 g.
[[nodiscard]] std::int64_t demo_weight_grams(double pounds);

}  // namespace tolvane::repository::demo
