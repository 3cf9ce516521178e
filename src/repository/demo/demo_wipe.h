// Emptying the shop's business tables for the demo shop: its records, the
// audit log and the import and export runs go; the shop's profile, hours,
// tax rates, settings, roles, templates, backups and integrations stay.
// Files in the attachments folder stay on disk.
#pragma once

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository::demo {

// Deletes every row of the business tables on the caller's connection,
// inside the caller's transaction, children before the rows they refer to;
// the first failing statement is the error.
[[nodiscard]] RepositoryResult<void> wipe_demo_tables(database::Connection& connection);

}  // namespace tolvane::repository::demo
