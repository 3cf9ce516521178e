#pragma once
// The repository's operations: the whole vocabulary of shop data that the page
// can ask for through `tolvane_repository`, 84 names. Each row declares the
// operation's positional arguments (with the label that names a missing one)
// and its handler:
//
//   {"getClient", {arg::text("client id")}, handle_get_client},
//
// A handler reads its arguments through OperationArguments (which takes the
// labels from the row), does its work and returns the JSON result.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

using OperationHandler = RepositoryResult<Json> (*)(const RepositoryContext& context,
                                                    const OperationArguments& arguments);

inline constexpr std::size_t kMostOperationArguments = 4;

struct OperationSpec {
  std::string_view name;
  std::array<ArgumentSpec, kMostOperationArguments> arguments;
  OperationHandler handler;
};

// Every operation, grouped by the part of the shop it serves.
[[nodiscard]] std::span<const OperationSpec> repository_operations();

// The row named exactly `name` (same bytes, case-sensitive), or nullptr.
[[nodiscard]] const OperationSpec* find_repository_operation(std::string_view name);

}  // namespace tolvane::repository
