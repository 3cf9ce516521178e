#pragma once
// Decoding the repository's JSON input records. A record is declared once,
// beside its struct, as the list of its fields; decode_record reads it from
// either form the page may send:
//
//   struct PetWarningInput {
//     std::string title;
//     std::optional<std::string> details;
//     std::vector<std::string> tags;  // defaults to an empty list
//   };
//   template <>
//   struct InputRecord<PetWarningInput> {
//     static constexpr auto layout = record_layout<PetWarningInput>(
//         "PetWarningInput", field("title", &PetWarningInput::title),
//         field("details", &PetWarningInput::details), defaulted_field("tags", &PetWarningInput::tags));
//   };
//
//   decode_record<PetWarningInput>(Json::parse(R"({"title": "Bites"})"));  // camelCase keys
//   decode_record<PetWarningInput>(Json::parse(R"(["Bites", null, []])"));  // fields in order
//
// A field's kind follows its member's type: std::string, bool, unsigned and
// signed integers (whole JSON numbers only, range-checked; fractions and
// exponents are refused), double (any JSON number), Json (any value),
// std::vector of a kind, TextMap (a JSON object of strings, free keys),
// another input record, a type with its own rule (InputValue below), and
// std::optional of any of these. A std::optional member is an optional field
// (absent and null both give none); every other member is required, unless it
// is declared with defaulted_field and keeps its initial value when it is not
// sent.
//
// Object form: members are examined in ascending byte order of their keys,
// so which failure is reported does not hang on the order the sender wrote
// them in; unknown keys are ignored without looking at their values; a field
// key met twice is "duplicate field `x`"; a required field not met is
// "missing field `x`" (the first in declaration order); null for a required
// field is a type error. Array form: one element per field in declaration
// order, optional fields included (null for none); too few elements or too
// many are length errors.
//
// Every text field meets the text rule of input records as it is read
// (record_text.h): a control character or a text-direction mark, or more
// than a line's characters, is refused with a Validation sentence naming the
// field. Every other failure is the Decode kind. Its message names the field
// and the type expected, never the value sent (which may be a PIN or a password).

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

enum class FieldPresence { required, optional, defaulted };

// A JSON object whose member values are all strings, read into a map by member key.
using TextMap = std::map<std::string, std::string, std::less<>>;

template <typename Record, typename Member>
struct RecordField {
  std::string_view key;
  Member Record::*member;
  FieldPresence presence;
};

template <typename T>
inline constexpr bool is_optional_member = false;
template <typename T>
inline constexpr bool is_optional_member<std::optional<T>> = true;

// A field sent under `key`: optional when the member is a std::optional,
// required otherwise.
template <typename Record, typename Member>
constexpr RecordField<Record, Member> field(std::string_view key, Member Record::*member) {
  return {key, member, is_optional_member<Member> ? FieldPresence::optional : FieldPresence::required};
}

// A field that keeps the member's initial value when it is not sent.
template <typename Record, typename Member>
constexpr RecordField<Record, Member> defaulted_field(std::string_view key, Member Record::*member) {
  return {key, member, FieldPresence::defaulted};
}

template <typename Record, typename... Members>
struct RecordLayout {
  std::string_view name;
  std::tuple<RecordField<Record, Members>...> fields;
};

template <typename Record, typename... Members>
constexpr RecordLayout<Record, Members...> record_layout(std::string_view name,
                                                         RecordField<Record, Members>... fields) {
  return {name, {fields...}};
}

// Specialised once per input record with a static constexpr `layout`.
template <typename Record>
struct InputRecord;

template <typename Record>
concept DecodableRecord = requires {
  InputRecord<Record>::layout;
};

// Specialised for a member type that is not a record but has a decoding rule
// of its own (a map keyed by weekday numbers, say), with
//   static RepositoryResult<void> decode(const Json& value, std::string_view key, T& out);
template <typename T>
struct InputValue;

template <typename T>
concept CustomDecodedValue = requires(const Json& value, std::string_view key, T& out) {
  { InputValue<T>::decode(value, key, out) } -> std::same_as<RepositoryResult<void>>;
};

template <DecodableRecord Record>
RepositoryResult<Record> decode_record(const Json& value, std::string_view what = {});

namespace decode_detail {

RepositoryResult<void> decode_text(const Json& value, std::string_view key, std::string& out);
// decode_text, then the text rule of record fields (record_text.h).
RepositoryResult<void> decode_field_text(const Json& value, std::string_view key, std::string& out);
RepositoryResult<void> decode_boolean(const Json& value, std::string_view key, bool& out);
RepositoryResult<void> decode_float(const Json& value, std::string_view key, double& out);
RepositoryResult<void> check_list(const Json& value, std::string_view key);
RepositoryResult<void> decode_text_map(const Json& value, std::string_view key, TextMap& out);
RepositoryResult<void> check_record_form(const Json& value, std::string_view what, std::string_view record);
std::string integer_type_name(bool is_signed, std::size_t bytes);
std::string struct_with_elements(std::string_view record, std::size_t fields);

template <typename T>
RepositoryResult<void> decode_value(const Json& value, std::string_view key, T& out);

template <std::integral T>
RepositoryResult<void> decode_integer(const Json& value, std::string_view key, T& out) {
  const auto type = [&] { return integer_type_name(std::is_signed_v<T>, sizeof(T)); };
  if (!value.is_number_integer()) return Unexpected(RepositoryError::decode_invalid_type(key, type()));
  // The reader keeps non-negative and negative integers apart; floats never get here.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (!std::in_range<T>(number)) return Unexpected(RepositoryError::decode_invalid_value(key, type()));
    out = static_cast<T>(number);
  } else {
    const auto number = value.get<std::int64_t>();
    if (!std::in_range<T>(number)) return Unexpected(RepositoryError::decode_invalid_value(key, type()));
    out = static_cast<T>(number);
  }
  return {};
}

template <typename T>
RepositoryResult<void> decode_value(const Json& value, std::string_view key, T& out) {
  if constexpr (is_optional_member<T>) {
    if (value.is_null()) {
      out.reset();
      return {};
    }
    typename T::value_type inner{};
    auto decoded = decode_value(value, key, inner);
    if (decoded) out = std::move(inner);
    return decoded;
  } else if constexpr (CustomDecodedValue<T>) {
    return InputValue<T>::decode(value, key, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return decode_field_text(value, key, out);
  } else if constexpr (std::is_same_v<T, bool>) {
    return decode_boolean(value, key, out);
  } else if constexpr (std::integral<T>) {
    return decode_integer(value, key, out);
  } else if constexpr (std::is_same_v<T, double>) {
    return decode_float(value, key, out);
  } else if constexpr (std::is_same_v<T, Json>) {
    out = value;
    return {};
  } else if constexpr (std::is_same_v<T, TextMap>) {
    return decode_text_map(value, key, out);
  } else if constexpr (DecodableRecord<T>) {
    auto decoded = decode_record<T>(value, key);
    if (!decoded) return Unexpected(std::move(decoded).error());
    out = std::move(*decoded);
    return {};
  } else if constexpr (requires {
                         typename T::value_type;
                         requires std::same_as<T, std::vector<typename T::value_type>>;
                       }) {
    if (auto listed = check_list(value, key); !listed) return listed;
    out.clear();
    out.reserve(value.size());
    for (const Json& element : value) {
      typename T::value_type item{};
      if (auto decoded = decode_value(element, key, item); !decoded) return decoded;
      out.push_back(std::move(item));
    }
    return {};
  } else {
    static_assert(!sizeof(T), "no decoding rule for this member type");
  }
}

template <typename Record, typename Member>
RepositoryResult<void> decode_field(const Json& value, const RecordField<Record, Member>& field, Record& record) {
  return decode_value(value, field.key, record.*(field.member));
}

// The members of `object` in ascending byte order of their keys; members
// with the same key keep the order they were sent in.
std::vector<Json::const_iterator> members_by_key(const Json& object);

// Object form: each member goes to the field of that key; unknown keys are skipped.
template <typename Record, typename Layout, std::size_t... I>
RepositoryResult<Record> decode_object(const Json& object, const Layout& layout, std::index_sequence<I...>) {
  Record record{};
  std::array<bool, sizeof...(I)> seen{};
  for (const Json::const_iterator& member : members_by_key(object)) {
    const std::string& key = member.key();
    RepositoryResult<void> decoded;
    const auto read_if_named = [&](const auto& field, bool& field_seen) {
      if (field.key != key) return false;
      if (field_seen) {
        decoded = Unexpected(RepositoryError::decode_duplicate_field(key));
      } else {
        field_seen = true;
        decoded = decode_field(member.value(), field, record);
      }
      return true;
    };
    (read_if_named(std::get<I>(layout.fields), seen[I]) || ...);
    if (!decoded) return Unexpected(std::move(decoded).error());
  }
  std::optional<std::string_view> missing;
  const auto note_if_missing = [&](const auto& field, bool field_seen) {
    if (!field_seen && field.presence == FieldPresence::required) missing = field.key;
    return missing.has_value();
  };
  (note_if_missing(std::get<I>(layout.fields), seen[I]) || ...);
  if (missing) return Unexpected(RepositoryError::decode_missing_field(*missing));
  return record;
}

// Array form: element n fills the n-th declared field.
template <typename Record, typename Layout, std::size_t... I>
RepositoryResult<Record> decode_array(const Json& array, const Layout& layout, std::index_sequence<I...>) {
  constexpr std::size_t field_count = sizeof...(I);
  Record record{};
  const std::size_t given = array.size();
  RepositoryResult<void> decoded;
  const auto read_element = [&](std::size_t index, const auto& field) {
    if (index < given) {
      decoded = decode_field(array[index], field, record);
    } else if (field.presence != FieldPresence::defaulted) {
      decoded =
          Unexpected(RepositoryError::decode_invalid_length(given, struct_with_elements(layout.name, field_count)));
    }
    return decoded.has_value();
  };
  (read_element(I, std::get<I>(layout.fields)) && ...);
  if (!decoded) return Unexpected(std::move(decoded).error());
  if (given > field_count) return Unexpected(RepositoryError::decode_invalid_length(given, "fewer elements in array"));
  return record;
}

}  // namespace decode_detail

// Decodes `value` as the input record `Record`. `what` names the value in
// error messages (an argument label or a field key); the record's own name
// when empty.
template <DecodableRecord Record>
RepositoryResult<Record> decode_record(const Json& value, std::string_view what) {
  constexpr auto& layout = InputRecord<Record>::layout;
  constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<decltype(layout.fields)>>;
  if (auto form = decode_detail::check_record_form(value, what.empty() ? layout.name : what, layout.name); !form)
    return Unexpected(std::move(form).error());
  if (value.is_object())
    return decode_detail::decode_object<Record>(value, layout, std::make_index_sequence<field_count>{});
  return decode_detail::decode_array<Record>(value, layout, std::make_index_sequence<field_count>{});
}

}  // namespace tolvane::repository
