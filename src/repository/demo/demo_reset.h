// resetDemoData: empties the business tables of a shop in demo mode, in one
// transaction with one audit row, demo.reset. The shop stays in demo mode
// with its profile, hours, tax rates and settings, except that sign-in is
// switched off: the reset removes every staff member, so a sign-in left on
// would lock everyone out of the shop for good.
#pragma once

#include <filesystem>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository::demo {

[[nodiscard]] RepositoryResult<void> reset_demo_data(const std::filesystem::path& database_path);

// resetDemoData (no arguments) → null.
[[nodiscard]] RepositoryResult<Json> handle_reset_demo_data(const RepositoryContext& context,
                                                            const OperationArguments& arguments);

}  // namespace tolvane::repository::demo
