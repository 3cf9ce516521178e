// Pricing rules: adjustments of one service's price and duration for pets
// that meet the rule's conditions (size class, species, breed, coat
// condition, preferred groomer). The quote (price_quote.h) reads them; nothing
// else does, and booking prices its lines itself. Rules are deleted, not
// archived; saving a rule with `active` false switches it off.
//
// A condition is set when its column is not NULL: size and difficulty sent
// blank are NULL, and so are species and breed (a blank one could never
// match a pet, whose species is never blank); a coat condition sent blank is
// stored empty and is met by every coat.
//
//   auto rule = save_pricing_rule(database_path, input);  // audited "pricing_rule.saved"
//   return Json(*rule);                                   // keys sorted by their bytes
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

struct PricingRule {
  std::string id;          // public id
  std::string service_id;  // the service's public id
  std::string name;
  std::optional<std::string> pet_size;  // conditions and difficulty: none when NULL, otherwise as stored
  std::optional<std::string> species;
  std::optional<std::string> breed;
  std::optional<std::string> coat_condition;
  std::optional<std::string> difficulty;
  std::optional<std::string> groomer_id;  // the staff member's public id
  std::optional<std::int64_t> minimum_additional_minutes;
  std::int64_t price_delta_cents = 0;
  std::int64_t duration_delta_minutes = 0;
  std::int64_t priority = 0;
  bool active = true;
  std::string created_at;  // RFC 3339
  std::string updated_at;
};

// savePricingRule's record (label "rule"); a new rule when `id` is absent.
// Saving an existing rule replaces every field: a field left out clears its
// condition, resets the priority to 0 and makes the rule active.
struct PricingRuleInput {
  std::optional<std::string> id;
  std::string service_id;
  std::string name;
  std::optional<std::string> pet_size;  // "toy", "small", "medium", "large", "giant"
  std::optional<std::string> species;
  std::optional<std::string> breed;
  std::optional<std::string> coat_condition;
  std::optional<std::string> difficulty;  // "easy", "standard", "difficult", "very_difficult"
  std::optional<std::string> groomer_id;
  std::optional<std::uint64_t> minimum_additional_minutes;
  std::int64_t price_delta_cents = 0;
  std::int64_t duration_delta_minutes = 0;
  std::optional<std::int64_t> priority;
  std::optional<bool> active;
};

template <>
struct InputRecord<PricingRuleInput> {
  using R = PricingRuleInput;
  static constexpr auto layout = record_layout<R>(
      "PricingRuleInput", field("id", &R::id), field("serviceId", &R::service_id), field("name", &R::name),
      field("petSize", &R::pet_size), field("species", &R::species), field("breed", &R::breed),
      field("coatCondition", &R::coat_condition), field("difficulty", &R::difficulty),
      field("groomerId", &R::groomer_id), field("minimumAdditionalMinutes", &R::minimum_additional_minutes),
      field("priceDeltaCents", &R::price_delta_cents), field("durationDeltaMinutes", &R::duration_delta_minutes),
      field("priority", &R::priority), field("active", &R::active));
};

// The record in field order, options left out when none: {"id","serviceId",
// "name","petSize"?,"species"?,"breed"?,"coatCondition"?,"difficulty"?,
// "groomerId"?,"minimumAdditionalMinutes"?,"priceDeltaCents",
// "durationDeltaMinutes","priority","active","createdAt","updatedAt"}; the
// audit after-image.
[[nodiscard]] Json pricing_rule_record_json(const PricingRule& rule);
// The answer form: the same members with their keys sorted by their bytes.
void to_json(Json& json, const PricingRule& rule);

// The rule with row id `rule_key`, or none.
[[nodiscard]] RepositoryResult<std::optional<PricingRule>> load_pricing_rule(database::Connection& connection,
                                                                             std::int64_t rule_key);

// Checks the input (name, its length, size, difficulty, duration delta, minimum
// minutes, price delta, in that order), then creates or rewrites the rule.
[[nodiscard]] RepositoryResult<PricingRule> save_pricing_rule(const std::filesystem::path& database_path,
                                                              const PricingRuleInput& input);

[[nodiscard]] RepositoryResult<void> delete_pricing_rule(const std::filesystem::path& database_path,
                                                         std::string_view rule_public_id);

// The rules of one service, or of every service, by service, active first,
// priority highest first, then name without regard to case; at most 500.
[[nodiscard]] RepositoryResult<std::vector<PricingRule>> list_pricing_rules(
    const std::filesystem::path& database_path, const std::optional<std::string>& service_public_id);

// savePricingRule (0: PricingRuleInput), deletePricingRule (0: rule id) and
// listPricingRules (0: service id, optional).
[[nodiscard]] RepositoryResult<Json> handle_save_pricing_rule(const RepositoryContext& context,
                                                              const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_delete_pricing_rule(const RepositoryContext& context,
                                                                const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_list_pricing_rules(const RepositoryContext& context,
                                                               const OperationArguments& arguments);

}  // namespace tolvane::repository
