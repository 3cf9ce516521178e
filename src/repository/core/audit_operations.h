#pragma once
// Handlers of the operation table for the repository's own records (audit
// log, shop settings, snapshot, search): each reads its arguments and hands
// them to the function that does the work.

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// listAuditLog (0: PageRequest, optional) → Page of AuditEntry, newest first.
[[nodiscard]] RepositoryResult<Json> handle_list_audit_log(const RepositoryContext& context,
                                                           const OperationArguments& arguments);

}  // namespace tolvane::repository
