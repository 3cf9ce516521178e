/*
 * Reads positional arguments out of a JSON array and checks each read against the operation's
 * declared table row. An OperationArguments method first calls expect, which throws when handler
 * and table disagree, and then passes the values to the matching free reader. The free readers
 * look the element up with argument_at, decide what an absent one means, and leave type checks to
 * the decoders. Bad input therefore comes back as a RepositoryError, while a mismatch between
 * handler and table is an exception.
 */
#include "repository/core/arguments.h"

#include <fmt/format.h>

#include <stdexcept>

namespace tolvane::repository {
namespace {

// How an optional argument is named in a decode message: it has no label.
std::string argument_name(std::size_t index) { return fmt::format("argument {}", index); }

// These names appear only in the exception text that expect builds.
std::string_view kind_name(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::none:
      return "no argument";
    case ArgumentKind::text:
      return "text";
    case ArgumentKind::optional_text:
      return "optional text";
    case ArgumentKind::boolean:
      return "boolean";
    case ArgumentKind::integer:
      return "integer";
    case ArgumentKind::page_request:
      return "page request";
    case ArgumentKind::record:
      return "record";
    case ArgumentKind::optional_record:
      return "optional record";
  }
  return "unknown";
}

}  // namespace

const Json* argument_at(const Json& arguments, std::size_t index) {
  // A value that is not an array has no arguments at all, so each index reads as absent. The
  // returned pointer refers into `arguments` and must not outlive it.
  if (!arguments.is_array() || index >= arguments.size()) return nullptr;
  const Json& value = arguments[index];
  return value.is_null() ? nullptr : &value;
}

RepositoryError argument_required(std::string_view label) {
  return RepositoryError::validation(fmt::format("The {} is required.", label));
}

RepositoryResult<std::string> required_string_arg(const Json& arguments, std::size_t index, std::string_view label) {
  const Json* value = argument_at(arguments, index);
  if (value == nullptr) return Unexpected(argument_required(label));
  std::string text;
  // The label serves twice: in the required sentence above and as the argument's name for the
  // decoder.
  if (auto decoded = decode_detail::decode_text(*value, label, text); !decoded) return Unexpected(decoded.error());
  return text;
}

RepositoryResult<std::optional<std::string>> optional_string_arg(const Json& arguments, std::size_t index) {
  const Json* value = argument_at(arguments, index);
  // Absent is a success holding no text, distinct from "", which is decoded and returned as an
  // empty string.
  if (value == nullptr) return std::optional<std::string>();
  std::string text;
  if (auto decoded = decode_detail::decode_text(*value, argument_name(index), text); !decoded)
    return Unexpected(decoded.error());
  return std::optional<std::string>(std::move(text));
}

RepositoryResult<bool> required_bool_arg(const Json& arguments, std::size_t index) {
  constexpr std::string_view label = "active state";
  const Json* value = argument_at(arguments, index);
  if (value == nullptr) return Unexpected(argument_required(label));
  bool flag = false;
  if (auto decoded = decode_detail::decode_boolean(*value, label, flag); !decoded) return Unexpected(decoded.error());
  return flag;
}

RepositoryResult<std::int64_t> required_integer_arg(const Json& arguments, std::size_t index, std::string_view label) {
  const Json* value = argument_at(arguments, index);
  if (value == nullptr) return Unexpected(argument_required(label));
  std::int64_t number = 0;
  if (auto decoded = decode_detail::decode_integer(*value, label, number); !decoded) return Unexpected(decoded.error());
  return number;
}

RepositoryResult<PageRequest> page_request_arg(const Json& arguments, std::size_t index) {
  // An absent argument gives a default PageRequest, so a caller cannot tell it from a record that
  // leaves out both fields.
  return optional_record_arg<PageRequest>(arguments, index);
}

const ArgumentSpec& OperationArguments::expect(std::size_t index, ArgumentKind kind, std::string_view record) const {
  // Static because the function returns a reference, which would dangle if it referred to a local.
  // An index past the table row gets this spec of kind none, so a read of an undeclared argument
  // throws below.
  static constexpr ArgumentSpec kUndeclared{};
  const ArgumentSpec& declared = index < specs_.size() ? specs_[index] : kUndeclared;
  // The record name is compared along with the kind, so two different input records cannot be
  // mixed up. For kinds without a record both names are empty.
  if (declared.kind != kind || declared.record != record)
    throw std::logic_error(fmt::format("{} reads argument {} as {} {} but its table row declares {} {}", operation_,
                                       index, kind_name(kind), record, kind_name(declared.kind), declared.record));
  return declared;
}

RepositoryResult<std::string> OperationArguments::text(std::size_t index) const {
  // expect runs while the call's arguments are evaluated, so a wrong declaration throws even when
  // the request left the value out.
  return required_string_arg(values_, index, expect(index, ArgumentKind::text).label);
}

RepositoryResult<std::optional<std::string>> OperationArguments::optional_text(std::size_t index) const {
  expect(index, ArgumentKind::optional_text);
  return optional_string_arg(values_, index);
}

RepositoryResult<bool> OperationArguments::boolean(std::size_t index) const {
  expect(index, ArgumentKind::boolean);
  return required_bool_arg(values_, index);
}

RepositoryResult<std::int64_t> OperationArguments::integer(std::size_t index) const {
  return required_integer_arg(values_, index, expect(index, ArgumentKind::integer).label);
}

RepositoryResult<PageRequest> OperationArguments::page_request(std::size_t index) const {
  // The name must equal the one arg::page_request() puts in the table, or each read throws.
  expect(index, ArgumentKind::page_request, "PageRequest");
  return page_request_arg(values_, index);
}

}  // namespace tolvane::repository
