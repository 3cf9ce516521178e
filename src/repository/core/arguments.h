#pragma once
// The positional arguments of a repository operation: a JSON array whose
// element n is argument n. An index past the end and an element that is JSON
// null are the same thing, "absent"; elements an operation does not read are
// ignored.
//
// Handlers read their arguments through OperationArguments, in index order,
// stopping at the first failure. The labels of the "The {label} is required."
// sentences come from the operation table, so a handler never spells them:
//
//   RepositoryResult<Json> handle_update_client(const RepositoryContext& context,
//                                               const OperationArguments& arguments) {
//     auto client_id = arguments.text(0);                        // "The client id is required."
//     if (!client_id) return Unexpected(client_id.error());
//     auto changes = arguments.record<ClientUpdateInput>(1);     // "The client changes is required."
//     if (!changes) return Unexpected(changes.error());
//     ...
//   }
//
// The free readers below are the same rules with the label given by the caller.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "repository/core/decode.h"
#include "repository/core/paging.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

template <>
struct InputRecord<PageRequest> {
  static constexpr auto layout = record_layout<PageRequest>("PageRequest", field("page", &PageRequest::page),
                                                            field("pageSize", &PageRequest::page_size));
};

// The element at `index`, or nullptr when it is absent (past the end or null).
[[nodiscard]] const Json* argument_at(const Json& arguments, std::size_t index);

// "The {label} is required."
[[nodiscard]] RepositoryError argument_required(std::string_view label);

// A string, untrimmed ("" is accepted). Absent: the required sentence with `label`.
[[nodiscard]] RepositoryResult<std::string> required_string_arg(const Json& arguments, std::size_t index,
                                                                std::string_view label);
[[nodiscard]] RepositoryResult<std::optional<std::string>> optional_string_arg(const Json& arguments,
                                                                               std::size_t index);
// Absent: the required sentence with the fixed label "active state".
[[nodiscard]] RepositoryResult<bool> required_bool_arg(const Json& arguments, std::size_t index);
// A whole number that fits a signed 64-bit integer; fractions are Decode.
[[nodiscard]] RepositoryResult<std::int64_t> required_integer_arg(const Json& arguments, std::size_t index,
                                                                  std::string_view label);
// Absent: both fields none. No defaults or clamping are applied here.
[[nodiscard]] RepositoryResult<PageRequest> page_request_arg(const Json& arguments, std::size_t index);

// A required input record. Absent: the required sentence with `label`.
template <DecodableRecord Record>
[[nodiscard]] RepositoryResult<Record> required_record_arg(const Json& arguments, std::size_t index,
                                                           std::string_view label) {
  const Json* value = argument_at(arguments, index);
  if (value == nullptr) return Unexpected(argument_required(label));
  return decode_record<Record>(*value, label);
}

// An optional input record. Absent: the record with every field at its initial value.
template <DecodableRecord Record>
[[nodiscard]] RepositoryResult<Record> optional_record_arg(const Json& arguments, std::size_t index) {
  const Json* value = argument_at(arguments, index);
  if (value == nullptr) return Record{};
  return decode_record<Record>(*value);
}

// An input record that may be left out altogether. Absent: no record.
template <DecodableRecord Record>
[[nodiscard]] RepositoryResult<std::optional<Record>> record_arg_if_given(const Json& arguments, std::size_t index) {
  const Json* value = argument_at(arguments, index);
  if (value == nullptr) return std::optional<Record>();
  auto decoded = decode_record<Record>(*value);
  if (!decoded) return Unexpected(std::move(decoded).error());
  return std::optional<Record>(std::move(*decoded));
}

// How the operation table declares one positional argument.
enum class ArgumentKind { none, text, optional_text, boolean, integer, page_request, record, optional_record };

struct ArgumentSpec {
  ArgumentKind kind = ArgumentKind::none;
  std::string_view label;   // the "The {label} is required." label of a required argument
  std::string_view record;  // the input record's name, for the record kinds
};

// Builders for the operation table's argument columns.
namespace arg {
constexpr ArgumentSpec text(std::string_view label) { return {ArgumentKind::text, label, {}}; }
constexpr ArgumentSpec optional_text() { return {ArgumentKind::optional_text, {}, {}}; }
constexpr ArgumentSpec boolean() { return {ArgumentKind::boolean, "active state", {}}; }
constexpr ArgumentSpec integer(std::string_view label) { return {ArgumentKind::integer, label, {}}; }
constexpr ArgumentSpec page_request() { return {ArgumentKind::page_request, {}, "PageRequest"}; }
constexpr ArgumentSpec record(std::string_view record, std::string_view label) {
  return {ArgumentKind::record, label, record};
}
constexpr ArgumentSpec optional_record(std::string_view record) { return {ArgumentKind::optional_record, {}, record}; }
}  // namespace arg

// The arguments of one request, read by the declarations of its table row.
// Reading an index with a kind (or record) other than the row declares is a
// programming error and throws std::logic_error.
class OperationArguments {
 public:
  OperationArguments(std::string_view operation, std::span<const ArgumentSpec> specs, const Json& values)
      : operation_(operation), specs_(specs), values_(values) {}

  [[nodiscard]] RepositoryResult<std::string> text(std::size_t index) const;
  [[nodiscard]] RepositoryResult<std::optional<std::string>> optional_text(std::size_t index) const;
  [[nodiscard]] RepositoryResult<bool> boolean(std::size_t index) const;
  [[nodiscard]] RepositoryResult<std::int64_t> integer(std::size_t index) const;
  [[nodiscard]] RepositoryResult<PageRequest> page_request(std::size_t index) const;

  template <DecodableRecord Record>
  [[nodiscard]] RepositoryResult<Record> record(std::size_t index) const {
    const ArgumentSpec& spec = expect(index, ArgumentKind::record, InputRecord<Record>::layout.name);
    return required_record_arg<Record>(values_, index, spec.label);
  }
  // Absent: every field none (list and search options).
  template <DecodableRecord Record>
  [[nodiscard]] RepositoryResult<Record> optional_record(std::size_t index) const {
    expect(index, ArgumentKind::optional_record, InputRecord<Record>::layout.name);
    return optional_record_arg<Record>(values_, index);
  }
  // Absent: no record at all (the completion draft).
  template <DecodableRecord Record>
  [[nodiscard]] RepositoryResult<std::optional<Record>> record_if_given(std::size_t index) const {
    expect(index, ArgumentKind::optional_record, InputRecord<Record>::layout.name);
    return record_arg_if_given<Record>(values_, index);
  }

 private:
  const ArgumentSpec& expect(std::size_t index, ArgumentKind kind, std::string_view record = {}) const;

  std::string_view operation_;
  std::span<const ArgumentSpec> specs_;
  const Json& values_;
};

}  // namespace tolvane::repository
