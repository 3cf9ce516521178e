#pragma once
// The member names of a JSON object in the order it lists them, for tests of
// a record's key order.

#include <string>
#include <vector>

#include "util/json.h"

namespace tolvane::testing {

inline std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (auto member = object.begin(); member != object.end(); ++member) keys.push_back(member.key());
  return keys;
}

}  // namespace tolvane::testing
