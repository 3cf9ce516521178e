#pragma once
// The repository dispatcher: one request of `tolvane_repository`, after the
// command has applied its sign-in, permission and Service Admin rules. It
// finds the operation by its exact name, lets the handler read the positional
// arguments and do the work, and returns the JSON result or the error.
//
//   RepositoryContext context{database_file, attachments_directory, exports_directory};
//   auto result = answer_repository_operation(context, "listAuditLog", Json::array({{{"page", 2}}}));
//   if (!result) log(repository_error_display(result.error()));
//
// It keeps nothing between calls; calls on different threads share nothing
// (each handler opens and closes its own connection). Run it off the
// event-loop thread: handlers block on the database and the file system.

#include <string_view>
#include <variant>

#include "repository/core/context.h"
#include "repository/core/operation_table.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// The answer as the operation gives it: a tree of values, or the JSON text it
// wrote itself.
using OperationAnswer = std::variant<Json, JsonText>;

// `arguments` is the request's JSON array of positional arguments. An unknown
// name is Validation "The Tolvane operation '{name}' is not available in this
// build." and touches nothing. A result that cannot be
// written as JSON text (text that is not UTF-8) is Decode.
[[nodiscard]] RepositoryResult<OperationAnswer> answer_repository_operation(const RepositoryContext& context,
                                                                            std::string_view operation,
                                                                            const Json& arguments);

// The same answer as a JSON value (text answers parsed), for callers that work
// with the value rather than send it on.
[[nodiscard]] RepositoryResult<Json> dispatch_repository_operation(const RepositoryContext& context,
                                                                   std::string_view operation, const Json& arguments);

}  // namespace tolvane::repository
