// Whether the shop's data may be replaced by a demo shop. Seeding wipes every
// business table first, so it is allowed only while the shop holds nothing of
// its own: no client, no appointment, not yet in demo mode, and its first-run
// setup not yet completed (a shop that has been set up may already have staff
// with PINs, services, messages and an audit log). A shop in demo mode may be
// seeded again, and only a shop in demo mode may be reset.
#pragma once

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository::demo {

// Conflict "Demo data can only be loaded into a fresh or Demo Mode database. ..."
// unless the shop is fresh or in demo mode. Read on the caller's connection,
// inside its transaction, so the answer holds for the writes that follow.
[[nodiscard]] RepositoryResult<void> ensure_demo_seed_allowed(database::Connection& connection);

// Conflict "Reset Demo Data only applies to Demo Mode. ..." outside demo mode.
[[nodiscard]] RepositoryResult<void> ensure_demo_mode(database::Connection& connection);

}  // namespace tolvane::repository::demo
