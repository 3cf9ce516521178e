/*
 * Rebuilds a JSON value depth first, with the members of each object put in key order and the
 * elements of each array left in their places.
 */
#include "repository/core/answer_json.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::repository {

Json sorted_keys(const Json& value) {
  if (value.is_array()) {
    Json list = Json::array();
    for (const Json& element : value) list.push_back(sorted_keys(element));
    return list;
  }
  if (!value.is_object()) return value;
  // The pointers refer into `value`, so sorting moves keys and pointers without copying nested
  // values; `value` must stay unchanged until the loop below ends.
  std::vector<std::pair<std::string, const Json*>> members;
  members.reserve(value.size());
  for (auto member = value.begin(); member != value.end(); ++member)
    members.emplace_back(member.key(), &member.value());
  // std::string compares as unsigned bytes, which is the answer's key order.
  std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Json object = Json::object();
  for (const auto& [key, member] : members) object[key] = sorted_keys(*member);
  return object;
}

}  // namespace tolvane::repository
