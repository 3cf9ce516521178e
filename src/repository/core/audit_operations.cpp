/*
 * Adapts listAuditLog to the handler signature: a page request that cannot be read returns its
 * error before list_audit_log is called.
 */
#include "repository/core/audit_operations.h"

#include "repository/core/audit.h"

namespace tolvane::repository {

RepositoryResult<Json> handle_list_audit_log(const RepositoryContext& context, const OperationArguments& arguments) {
  auto request = arguments.page_request(0);
  if (!request) return Unexpected(std::move(request).error());
  return list_audit_log(context.database_file, *request);
}

}  // namespace tolvane::repository
