#include "repository/dispatcher.h"

#include <fmt/format.h>

#include "repository/operation_table.h"

namespace tolvane::repository {
namespace {

// The result travels to the page as JSON text; finding out here that it cannot
// be written gives the request the Decode error instead of a failed answer.
RepositoryResult<void> check_writable(const Json& result) {
  try {
    static_cast<void>(result.dump());
  } catch (const Json::exception& error) {
    return Unexpected(RepositoryError::decode_json_library_error(error.id));
  }
  return {};
}

}  // namespace

RepositoryResult<Json> dispatch_repository_operation(const RepositoryContext& context, std::string_view operation,
                                                     const Json& arguments) {
  const OperationSpec* spec = find_repository_operation(operation);
  if (spec == nullptr || spec->handler == nullptr)
    return Unexpected(RepositoryError::validation(
        fmt::format("The Tolvane operation '{}' is not available in this build.", operation)));

  auto result = spec->handler(context, OperationArguments(spec->name, spec->arguments, arguments));
  if (!result) return result;
  if (auto writable = check_writable(*result); !writable) return Unexpected(writable.error());
  return result;
}

}  // namespace tolvane::repository
