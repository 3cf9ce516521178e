// The advisory price quote of a service for a pet (quoteServicePrice): the
// service's default price and duration, adjusted by the first of its active
// pricing rules, by priority (highest first) then age (oldest first), whose
// conditions the pet meets. The quote is stored nowhere and nothing else
// calls it.
//
//   auto quote = quote_service_price(database_path, service_id, pet_id);
//   quote->matched_on;  // {"size large", "dog", "breed poodle"}
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

struct PriceQuote {
  std::string service_id;  // as the request sent it
  std::int64_t base_price_cents = 0;
  std::int64_t base_duration_minutes = 0;
  std::optional<std::string> rule_id;  // the applied rule; none when no rule applied
  std::optional<std::string> rule_name;
  std::int64_t price_cents = 0;
  std::int64_t duration_minutes = 0;
  std::vector<std::string> matched_on;  // one text per condition of the applied rule
};

// {"basePriceCents","baseDurationMinutes","durationMinutes","matchedOn","priceCents","ruleId"?,"ruleName"?,"serviceId"}
void to_json(Json& json, const PriceQuote& quote);

// The size class of a weight in grams: below 4,540 "toy", below 11,350
// "small", below 22,700 "medium", below 40,860 "large", otherwise "giant".
[[nodiscard]] std::string_view pet_size_class(std::int64_t weight_grams);

// InvalidState "That service is inactive and cannot be priced." for an
// inactive service; without a pet, the service's own price and duration.
[[nodiscard]] RepositoryResult<PriceQuote> quote_service_price(const std::filesystem::path& database_path,
                                                               std::string_view service_public_id,
                                                               const std::optional<std::string>& pet_public_id);

// quoteServicePrice (0: service id, 1: pet id, optional).
[[nodiscard]] RepositoryResult<Json> handle_quote_service_price(const RepositoryContext& context,
                                                                const OperationArguments& arguments);

}  // namespace tolvane::repository
