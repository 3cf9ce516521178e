/*
 * Reads the search arguments while the command is prepared, then queries the shop database when
 * the job runs and turns the outcome into one reply. The limit is brought into range just before
 * the query, and the hits become a JSON array in the order the repository returned them. A failed
 * search is logged first and then answered with a sentence.
 */
#include "commands/global_search_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "runtime/logging.h"

namespace tolvane::commands {
namespace {

// A whole-number argument that must not be negative.
std::optional<std::uint64_t> optional_count(const CommandArguments& arguments, std::string_view key) {
  const auto value = arguments.optional_whole(key);
  if (!value) return std::nullopt;
  // Must come before the cast: -1 as std::uint64_t would be 18446744073709551615 and pass for a
  // huge count.
  if (*value < 0) {
    throw CommandRefused(
        fmt::format("invalid args `{}` for command `{}`: invalid value: expected a whole number "
                    "that is not negative",
                    key, arguments.command()));
  }
  return static_cast<std::uint64_t>(*value);
}

}  // namespace

std::uint32_t global_search_limit(std::optional<std::uint64_t> limit) {
  if (!limit || *limit == 0) return kDefaultSearchLimit;
  // The cap is applied in 64 bits before narrowing: 4294967297 gives 250, whereas narrowing first
  // would leave 1.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(*limit, kLargestSearchLimit));
}

CommandReply run_global_search(std::string_view query, std::optional<std::uint64_t> limit,
                               std::optional<std::uint64_t> offset, const runtime::ApplicationState& application) {
  auto hits = repository::search_documents_query(application.database.path, query, offset.value_or(0),
                                                 global_search_limit(limit));
  if (hits) return CommandReply::success(search_results_json(*hits));
  runtime::log_for("tolvane_lib::runtime")->warn("global search failed: {}", hits.error().technical_text());
  // The warning above is written for an invalid query as well; the kind of error only decides
  // which sentence the page gets.
  if (const auto* invalid = hits.error().get_if<database::DatabaseError::InvalidSearchQuery>())
    return CommandReply::failure(invalid->text);
  return CommandReply::failure("Search is temporarily unavailable. Please try again.");
}

CommandJob prepare_global_search(const CommandArguments& arguments) {
  std::string query = arguments.required_text("query");
  const auto limit = optional_count(arguments, "limit");
  const auto offset = optional_count(arguments, "offset");
  // The job owns its copy of the query, since it runs after this function has returned.
  return [query = std::move(query), limit, offset, application = arguments.application()] {
    return run_global_search(query, limit, offset, *application);
  };
}

Json search_results_json(const std::vector<repository::SearchHit>& hits) {
  Json results = Json::array();
  for (const repository::SearchHit& hit : hits) {
    Json result = Json::object();
    result["entity"] = repository::search_entity_word(hit.entity);
    result["entity_id"] = hit.entity_id;
    result["public_id"] = hit.public_id;
    result["title"] = hit.title;
    result["subtitle"] = hit.subtitle;
    result["is_active"] = hit.is_active;
    result["score"] = hit.score;
    results.push_back(std::move(result));
  }
  return results;
}

}  // namespace tolvane::commands
