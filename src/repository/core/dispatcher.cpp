#include "repository/core/dispatcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "repository/core/operation_table.h"
#include "util/utf8.h"

namespace tolvane::repository {
namespace {

bool strings_are_utf8(const Json& value) {
  if (value.is_string()) return is_well_formed_utf8(value.get_ref<const Json::string_t&>());
  if (value.is_array()) return std::all_of(value.begin(), value.end(), strings_are_utf8);
  if (!value.is_object()) return true;
  for (auto member = value.begin(); member != value.end(); ++member)
    if (!is_well_formed_utf8(member.key()) || !strings_are_utf8(member.value())) return false;
  return true;
}

// The result travels to the page as JSON text; finding out here that it cannot
// be written gives the request the Decode error instead of a failed answer.
// The check walks the strings rather than writing the text, which for the
// whole-data snapshot would mean megabytes written only to be dropped.
RepositoryResult<void> check_writable(const Json& result) {
  if (!strings_are_utf8(result)) return Unexpected(RepositoryError::answer_not_utf8());
  return {};
}

}  // namespace

RepositoryResult<OperationAnswer> answer_repository_operation(const RepositoryContext& context,
                                                              std::string_view operation, const Json& arguments) {
  const OperationSpec* spec = find_repository_operation(operation);
  if (spec == nullptr)
    return Unexpected(RepositoryError::validation(
        fmt::format("The Tolvane operation '{}' is not available in this build.", operation)));

  const OperationArguments read_arguments(spec->name, spec->arguments, arguments);
  if (const auto* write_text = std::get_if<TextHandler>(&spec->handler)) {
    auto text = (*write_text)(context, read_arguments);
    if (!text) return Unexpected(std::move(text).error());
    return OperationAnswer(std::move(*text));
  }
  auto result = std::get<JsonHandler>(spec->handler)(context, read_arguments);
  if (!result) return Unexpected(std::move(result).error());
  if (auto writable = check_writable(*result); !writable) return Unexpected(writable.error());
  return OperationAnswer(std::move(*result));
}

RepositoryResult<Json> dispatch_repository_operation(const RepositoryContext& context, std::string_view operation,
                                                     const Json& arguments) {
  auto answer = answer_repository_operation(context, operation, arguments);
  if (!answer) return Unexpected(std::move(answer).error());
  if (auto* text = std::get_if<JsonText>(&*answer)) return Json::parse(text->text);
  return std::get<Json>(std::move(*answer));
}

}  // namespace tolvane::repository
