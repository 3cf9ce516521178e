// How the ids the page chose for a demo shop's records become rows: each
// record's public id is derived from its payload id, so a re-seed gives the
// same records the same ids, and the references between records resolve
// through the rows inserted earlier in the same run, never through the database.
//
//   demo_public_id("abc")  // "ba7816bf8f01cfea414140de5dae2223" (SHA-256, first 32 hex digits)
//   maps.clients["client-01"] = client_key;
//   auto owner = maps.clients.find(pet.client_id);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::repository::demo {

// The first 32 lower-case hexadecimal digits of the SHA-256 of the id's bytes.
[[nodiscard]] std::string demo_public_id(std::string_view payload_id);

// Payload id → row key, one map per record kind, for one run. Ids compare as
// exact bytes; a repeated id replaces the earlier entry.
using DemoIdMap = std::map<std::string, std::int64_t, std::less<>>;

struct DemoIdMaps {
  DemoIdMap staff;
  DemoIdMap services;
  DemoIdMap clients;
  DemoIdMap pets;
  DemoIdMap recurrences;
  DemoIdMap appointments;
  DemoIdMap grooming_records;
  DemoIdMap transactions;
};

// The key of `payload_id` in `map`; none when the id is absent or unknown.
[[nodiscard]] std::optional<std::int64_t> find_demo_key(const DemoIdMap& map,
                                                        const std::optional<std::string>& payload_id);

}  // namespace tolvane::repository::demo
