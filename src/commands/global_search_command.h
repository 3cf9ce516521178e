#pragma once
// global_search: the page's search box, finding clients, pets and appointments
// at once. Runs on the calling (event-loop) thread; answers the hits with
// snake_case keys, or one sentence.
//
//   invoke("global_search", {"query": "mia ross", "limit": 20})
//   -> [{"entity":"client","entity_id":7,"public_id":"…","title":"Mia Rossi",
//        "subtitle":"(555) 201-3344","is_active":true,"score":-3.1}, …]

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/reply.h"
#include "commands/router.h"
#include "repository/shop/global_search.h"
#include "runtime/state.h"
#include "util/json.h"

namespace tolvane::commands {

inline constexpr std::uint32_t kDefaultSearchLimit = 50;
inline constexpr std::uint32_t kLargestSearchLimit = 250;

// Reads `query` (text), `limit` and `offset` (whole numbers, optional, not
// negative) and the application state.
CommandJob prepare_global_search(const CommandArguments& arguments);

// Absent or 0: 50; above 250: 250.
std::uint32_t global_search_limit(std::optional<std::uint64_t> limit);

// The search over the application's database. An invalid query answers its
// own sentence; any other failure "Search is temporarily unavailable. Please
// try again.", with the technical text in the log.
CommandReply run_global_search(std::string_view query, std::optional<std::uint64_t> limit,
                               std::optional<std::uint64_t> offset, const runtime::ApplicationState& application);

// [{"entity","entity_id","public_id","title","subtitle","is_active","score"}, …]
Json search_results_json(const std::vector<repository::SearchHit>& hits);

}  // namespace tolvane::commands
