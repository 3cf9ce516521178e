/*
 * Derives public ids by hashing payload ids, and looks up row keys in the run's maps, where absent
 * and unknown ids alike give none.
 */
#include "repository/demo/demo_ids.h"

#include "util/sha256.h"

namespace tolvane::repository::demo {

std::string demo_public_id(std::string_view payload_id) { return sha256_hex_of_bytes(payload_id).substr(0, 32); }

std::optional<std::int64_t> find_demo_key(const DemoIdMap& map, const std::optional<std::string>& payload_id) {
  if (!payload_id) return std::nullopt;
  const auto found = map.find(*payload_id);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

}  // namespace tolvane::repository::demo
