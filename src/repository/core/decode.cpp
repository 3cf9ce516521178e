/*
 * The type checks and error wording that the templates in decode.h share. Each decoder tests the
 * JSON type before it touches `out`, so a value of the wrong type leaves the member as it was.
 * decode_record calls check_record_form before choosing the object or array form, and
 * decode_object takes its members through members_by_key.
 */
#include "repository/core/decode.h"

#include <fmt/format.h>

#include <algorithm>

#include "repository/core/record_text.h"

namespace tolvane::repository::decode_detail {

RepositoryResult<void> decode_text(const Json& value, std::string_view key, std::string& out) {
  if (!value.is_string()) return Unexpected(RepositoryError::decode_invalid_type(key, "a string"));
  out = value.get_ref<const std::string&>();
  return {};
}

// The text rule runs on `out` after the copy, so a refused text is still left there; decode_record
// returns the error and drops the half-filled record.
RepositoryResult<void> decode_field_text(const Json& value, std::string_view key, std::string& out) {
  if (auto decoded = decode_text(value, key, out); !decoded) return decoded;
  return check_record_text(key, out);
}

RepositoryResult<void> decode_boolean(const Json& value, std::string_view key, bool& out) {
  if (!value.is_boolean()) return Unexpected(RepositoryError::decode_invalid_type(key, "a boolean"));
  out = value.get<bool>();
  return {};
}

// Whole numbers pass too, and those beyond 2^53 may be rounded.
RepositoryResult<void> decode_float(const Json& value, std::string_view key, double& out) {
  if (!value.is_number()) return Unexpected(RepositoryError::decode_invalid_type(key, "f64"));
  out = value.get<double>();
  return {};
}

RepositoryResult<void> check_list(const Json& value, std::string_view key) {
  if (!value.is_array()) return Unexpected(RepositoryError::decode_invalid_type(key, "a sequence"));
  return {};
}

RepositoryResult<void> decode_text_map(const Json& value, std::string_view key, TextMap& out) {
  if (!value.is_object()) return Unexpected(RepositoryError::decode_invalid_type(key, "a map"));
  out.clear();
  for (auto member = value.begin(); member != value.end(); ++member) {
    // The error names the map's field, not the member; members read earlier stay in `out`.
    if (!member.value().is_string()) return Unexpected(RepositoryError::decode_invalid_type(key, "a string"));
    // If a key comes twice the later value wins, whereas a repeated record field is an error.
    out.insert_or_assign(member.key(), member.value().get_ref<const std::string&>());
  }
  return {};
}

RepositoryResult<void> check_record_form(const Json& value, std::string_view what, std::string_view record) {
  if (value.is_object() || value.is_array()) return {};
  return Unexpected(RepositoryError::decode_invalid_type(what, fmt::format("struct {}", record)));
}

// Sorts iterators, not values, so `object` must outlive the result unchanged. Keys sent as b, a, B
// come back as B, a, b.
std::vector<Json::const_iterator> members_by_key(const Json& object) {
  std::vector<Json::const_iterator> members;
  members.reserve(object.size());
  for (auto member = object.cbegin(); member != object.cend(); ++member) members.push_back(member);
  // std::string compares its bytes as unsigned char, which is byte order.
  std::stable_sort(members.begin(), members.end(),
                   [](const Json::const_iterator& a, const Json::const_iterator& b) { return a.key() < b.key(); });
  return members;
}

// The size is in bytes: a signed 4 gives "i32", an unsigned 8 gives "u64".
std::string integer_type_name(bool is_signed, std::size_t bytes) {
  return fmt::format("{}{}", is_signed ? 'i' : 'u', bytes * 8);
}

std::string struct_with_elements(std::string_view record, std::size_t fields) {
  return fmt::format("struct {} with {} elements", record, fields);
}

}  // namespace tolvane::repository::decode_detail
