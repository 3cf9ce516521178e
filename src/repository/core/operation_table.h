#pragma once
// The repository's operations: the whole vocabulary of shop data that the page
// can ask for through `tolvane_repository`, 84 names. Each row declares the
// operation's positional arguments (with the label that names a missing one)
// and its handler:
//
//   {"getClient", {arg::text("client id")}, handle_get_client},
//
// A handler reads its arguments through OperationArguments (which takes the
// labels from the row), does its work and returns the JSON result: as a tree
// of values, or, for an answer too large to build as a tree first (the
// snapshot), as JSON text written while it was read.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// JSON text that an operation wrote itself; every string in it is well-formed UTF-8.
struct JsonText {
  std::string text;
};

using JsonHandler = RepositoryResult<Json> (*)(const RepositoryContext& context, const OperationArguments& arguments);
using TextHandler = RepositoryResult<JsonText> (*)(const RepositoryContext& context,
                                                   const OperationArguments& arguments);
using OperationHandler = std::variant<JsonHandler, TextHandler>;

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
