/*
 * Creates, rewrites, deletes and lists the pricing rules of services. Input is checked and trimmed
 * before a transaction is opened; inside it public ids become row keys, the row is written, read
 * back and audited, and the reloaded rule is the answer. Deleting follows the same pattern without
 * the reload. Reading a rule goes through load_pricing_rule, both after a save and for each key of
 * a listing, so a rule has the same form wherever it is returned. The handlers only unpack
 * arguments and turn results into Json.
 */
#include "repository/scheduling/pricing_rules.h"

#include <array>
#include <span>
#include <utility>

#include "repository/core/answer_json.h"
#include "repository/core/audit.h"
#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "util/clock.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// These limits are repeated as text in the messages of checked_rule_values, so the two must change
// together.
constexpr std::size_t kLongestRuleName = 160;
constexpr std::int64_t kLargestDurationDelta = 1439;
// Unsigned like the input field it is compared with, which is why no lower bound is tested.
constexpr std::uint64_t kMostAdditionalMinutes = 1440;
// In cents, hence 1,000 dollars either way.
constexpr std::int64_t kLargestPriceDelta = 100'000;

// load_pricing_rule reads these columns by position. The left join keeps rules without a groomer,
// whose groomer id is then NULL, whereas a rule is found only together with its service. The
// comparison is_active=1 reduces the flag to 0 or 1.
constexpr std::string_view kSelectRule =
    "SELECT r.public_id,s.public_id,r.name,r.pet_size,r.species,r.breed,r.coat_condition,r.difficulty,g.public_id,"
    "r.minimum_additional_minutes,r.price_delta_minor,r.duration_delta_minutes,r.priority,r.is_active=1,"
    "r.created_at,r.updated_at FROM service_pricing_rules r JOIN services s ON s.id=r.service_id "
    "LEFT JOIN staff g ON g.id=r.groomer_id WHERE r.id=?1";

// ?1 to ?13 are the rule's values, ?14 the time.
constexpr std::string_view kInsertRule =
    "INSERT INTO service_pricing_rules(service_id,name,pet_size,species,breed,coat_condition,difficulty,groomer_id,"
    "minimum_additional_minutes,price_delta_minor,duration_delta_minutes,priority,is_active,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?14)";

// Parameters 1 to 14 carry the same values as in kInsertRule, so one bind call serves both
// statements; only the row key, ?15, is extra. The creation time is not touched.
constexpr std::string_view kUpdateRule =
    "UPDATE service_pricing_rules SET service_id=?1,name=?2,pet_size=?3,species=?4,breed=?5,coat_condition=?6,"
    "difficulty=?7,groomer_id=?8,minimum_additional_minutes=?9,price_delta_minor=?10,duration_delta_minutes=?11,"
    "priority=?12,is_active=?13,updated_at=?14 WHERE id=?15";

// A NULL ?1 lifts the service filter. Services are grouped by row key, not by name.
constexpr std::string_view kSelectListedKeys =
    "SELECT id FROM service_pricing_rules WHERE (?1 IS NULL OR service_id=?1) "
    "ORDER BY service_id, is_active DESC, priority DESC, name COLLATE NOCASE LIMIT 500";

// These words must stay the same as those pet_size_class returns, because a quote compares them
// exactly; a size known only here could be saved but would fit no pet.
constexpr std::array<std::string_view, 5> kPetSizes = {"toy", "small", "medium", "large", "giant"};
// A difficulty is stored and returned with the rule, but the quote does not read it.
constexpr std::array<std::string_view, 4> kDifficulties = {"easy", "standard", "difficult", "very_difficult"};

// A word of `words`, trimmed; none when blank; Validation `refusal` for any other text.
template <std::size_t N>
RepositoryResult<std::optional<std::string>> optional_word(const std::optional<std::string>& text,
                                                           const std::array<std::string_view, N>& words,
                                                           std::string_view refusal) {
  const std::string trimmed = trimmed_or_empty(text);
  // Blank text is a valid way to leave the choice open, so it must be caught before the word
  // search, which would refuse it.
  if (trimmed.empty()) return std::optional<std::string>();
  // The match is exact after trimming: " large " is accepted and stored as "large", while "Large"
  // is refused.
  for (const std::string_view word : words)
    if (trimmed == word) return std::optional(trimmed);
  return Unexpected(RepositoryError::validation(std::string(refusal)));
}

// A condition that a pet can meet only with a non-blank text: none when blank.
std::optional<std::string> text_condition(const std::optional<std::string>& text) {
  // Letter case is kept as typed, since the quote folds the text when it compares.
  const std::string trimmed = trimmed_or_empty(text);
  return trimmed.empty() ? std::nullopt : std::optional(trimmed);
}

// The checked values of a rule, as stored.
struct RuleValues {
  std::string name;
  std::optional<std::string> pet_size;
  std::optional<std::string> species;
  std::optional<std::string> breed;
  std::optional<std::string> coat_condition;
  std::optional<std::string> difficulty;
};

// Returns only the values that checking can change. The numbers are merely tested here, and
// save_pricing_rule takes them from the input itself. The first failed check decides the message.
RepositoryResult<RuleValues> checked_rule_values(const PricingRuleInput& input) {
  if (auto named = required_text(input.name, "Rule name"); !named) return Unexpected(std::move(named).error());
  // Counted on the text as sent, so white space around the name counts towards the 160 characters
  // although it is not stored.
  if (character_count(input.name) > kLongestRuleName)
    return Unexpected(RepositoryError::validation("Rule name must be 160 characters or fewer."));
  auto pet_size = optional_word(input.pet_size, kPetSizes, "Choose a valid pet size.");
  if (!pet_size) return Unexpected(std::move(pet_size).error());
  auto difficulty = optional_word(input.difficulty, kDifficulties, "Choose a valid difficulty.");
  if (!difficulty) return Unexpected(std::move(difficulty).error());
  // Both ends are allowed: -1439 and 1439 pass, 1440 is refused.
  if (input.duration_delta_minutes < -kLargestDurationDelta || input.duration_delta_minutes > kLargestDurationDelta)
    return Unexpected(RepositoryError::validation("Duration adjustment must be between -1,439 and 1,439 minutes."));
  // An absent minimum is not tested and is stored as NULL.
  if (input.minimum_additional_minutes && *input.minimum_additional_minutes > kMostAdditionalMinutes)
    return Unexpected(RepositoryError::validation("Minimum additional minutes must be 1,440 or fewer."));
  // Exactly 100000 cents in either direction still passes.
  if (input.price_delta_cents < -kLargestPriceDelta || input.price_delta_cents > kLargestPriceDelta)
    return Unexpected(RepositoryError::validation("Price adjustment must be within $1,000 of the service price."));
  // The coat condition takes its own path so that blank and absent stay apart: absent becomes NULL
  // and sets no condition, while blank becomes an empty text that counts as a set condition.
  return RuleValues{
      .name = std::string(trim_white_space(input.name)),
      .pet_size = std::move(*pet_size),
      .species = text_condition(input.species),
      .breed = text_condition(input.breed),
      .coat_condition = input.coat_condition ? std::optional(trimmed_or_empty(input.coat_condition)) : std::nullopt,
      .difficulty = std::move(*difficulty),
  };
}

// For callers that need the rule to exist: the empty optional that load_pricing_rule gives for a
// missing row becomes a not-found error here.
RepositoryResult<PricingRule> reload_rule(database::Connection& connection, std::int64_t rule_key) {
  auto rule = load_pricing_rule(connection, rule_key);
  if (!rule) return Unexpected(std::move(rule).error());
  if (!*rule) return Unexpected(RepositoryError::not_found("pricing rule"));
  return std::move(**rule);
}

}  // namespace

// Optional members are skipped when empty, so a reader of the record sees a missing key, not a
// null.
Json pricing_rule_record_json(const PricingRule& rule) {
  Json json = Json::object();
  json["id"] = rule.id;
  json["serviceId"] = rule.service_id;
  json["name"] = rule.name;
  if (rule.pet_size) json["petSize"] = *rule.pet_size;
  if (rule.species) json["species"] = *rule.species;
  if (rule.breed) json["breed"] = *rule.breed;
  if (rule.coat_condition) json["coatCondition"] = *rule.coat_condition;
  if (rule.difficulty) json["difficulty"] = *rule.difficulty;
  if (rule.groomer_id) json["groomerId"] = *rule.groomer_id;
  if (rule.minimum_additional_minutes) json["minimumAdditionalMinutes"] = *rule.minimum_additional_minutes;
  json["priceDeltaCents"] = rule.price_delta_cents;
  json["durationDeltaMinutes"] = rule.duration_delta_minutes;
  json["priority"] = rule.priority;
  json["active"] = rule.active;
  json["createdAt"] = rule.created_at;
  json["updatedAt"] = rule.updated_at;
  return json;
}

// Answers of the handlers take this sorted form, while the audit entry is given the unsorted
// record.
void to_json(Json& json, const PricingRule& rule) { json = sorted_keys(pricing_rule_record_json(rule)); }

// A missing row is a success holding no rule, which leaves it to the caller to decide whether that
// is an error.
RepositoryResult<std::optional<PricingRule>> load_pricing_rule(database::Connection& connection,
                                                               std::int64_t rule_key) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<PricingRule>> {
    auto select = connection.prepare(kSelectRule);
    select.bind_int64(1, rule_key);
    if (!select.step()) return std::optional<PricingRule>();
    // Both times are formatted before the rule is built because either can fail, and a failure
    // must return instead of leaving a rule half filled.
    auto created_at = format_rfc3339_ms(select.column_int64(14));
    if (!created_at) return Unexpected(std::move(created_at).error());
    auto updated_at = format_rfc3339_ms(select.column_int64(15));
    if (!updated_at) return Unexpected(std::move(updated_at).error());
    // The numbers are positions in kSelectRule; a column added in its middle shifts all that
    // follow.
    return std::optional(PricingRule{
        .id = select.column_text(0),
        .service_id = select.column_text(1),
        .name = select.column_text(2),
        .pet_size = select.column_optional_text(3),
        .species = select.column_optional_text(4),
        .breed = select.column_optional_text(5),
        .coat_condition = select.column_optional_text(6),
        .difficulty = select.column_optional_text(7),
        .groomer_id = select.column_optional_text(8),
        .minimum_additional_minutes = select.column_optional_int64(9),
        .price_delta_cents = select.column_int64(10),
        .duration_delta_minutes = select.column_int64(11),
        .priority = select.column_int64(12),
        .active = select.column_int64(13) != 0,
        .created_at = std::move(*created_at),
        .updated_at = std::move(*updated_at),
    });
  });
}

// One function for both creating and rewriting: the presence of an id in the input selects which.
RepositoryResult<PricingRule> save_pricing_rule(const std::filesystem::path& database_path,
                                                const PricingRuleInput& input) {
  // Done first, so invalid input is refused without touching the database.
  auto values = checked_rule_values(input);
  if (!values) return Unexpected(std::move(values).error());
  return write_in_transaction(database_path, [&](database::Connection& connection) -> RepositoryResult<PricingRule> {
    // The table stores row keys, so every public id is resolved before anything is written. An
    // absent groomer stays empty and is stored as NULL.
    auto service_key = lookup_id_by_public_id(connection, "services", input.service_id);
    if (!service_key) return Unexpected(std::move(service_key).error());
    auto groomer_key = lookup_optional_id_by_public_id(connection, "staff", input.groomer_id);
    if (!groomer_key) return Unexpected(std::move(groomer_key).error());
    // Empty when no id was sent, and this alone decides between insert and update below.
    auto rule_key = lookup_optional_id_by_public_id(connection, "service_pricing_rules", input.id);
    if (!rule_key) return Unexpected(std::move(rule_key).error());

    // Read once, so a new rule gets identical creation and update times.
    const std::int64_t now = now_unix_ms();
    auto write = connection.prepare(*rule_key ? kUpdateRule : kInsertRule);
    // The order must follow ?1 to ?14. Defaults for priority and the active flag are filled in
    // here, so on an update an omitted field overwrites the stored value.
    write.bind_all(*service_key, values->name, values->pet_size, values->species, values->breed, values->coat_condition,
                   values->difficulty, *groomer_key, input.minimum_additional_minutes, input.price_delta_cents,
                   input.duration_delta_minutes, input.priority.value_or(0), input.active.value_or(true), now);
    // Bound only for the update, as the insert has no fifteenth parameter.
    if (*rule_key) write.bind_int64(15, **rule_key);
    write.run();
    // Taken before the audit entry is added, since a later insert on this connection would change
    // the last row id.
    const std::int64_t saved_key = rule_key->value_or(connection.last_insert_rowid());

    // The insert names no public id, so a new rule's id becomes known only by reading the row
    // back. The reload also gives the audit entry the values as stored.
    auto rule = reload_rule(connection, saved_key);
    if (!rule) return rule;
    // A failed audit entry fails the whole save, so success is not reported without one.
    if (auto audited = insert_audit_log_entry(
            connection, {"pricing_rule.saved", "service_pricing_rule", saved_key, rule->id, "Pricing rule saved"},
            pricing_rule_record_json(*rule));
        !audited)
      return Unexpected(std::move(audited).error());
    return rule;
  });
}

// Removes the row itself; the row key and public id passed in are still at hand for the audit
// entry afterwards.
RepositoryResult<void> delete_pricing_rule(const std::filesystem::path& database_path,
                                           std::string_view rule_public_id) {
  return write_record_in_transaction(
      database_path, "service_pricing_rules", rule_public_id,
      [&](database::Connection& connection, std::int64_t rule_key) -> RepositoryResult<void> {
        connection.prepare("DELETE FROM service_pricing_rules WHERE id=?1").bind_all(rule_key).run();
        // The count belongs to the latest change on the connection, so it has to be read before
        // the audit entry is inserted.
        if (connection.changes() == 0) return Unexpected(RepositoryError::not_found("pricing rule"));
        return insert_audit_log_entry(connection, {"pricing_rule.deleted", "service_pricing_rule", rule_key,
                                                   rule_public_id, "Pricing rule removed"});
      });
}

// Works in two steps: one query fixes the selection and order of the keys, then each rule is
// loaded by its key.
RepositoryResult<std::vector<PricingRule>> list_pricing_rules(const std::filesystem::path& database_path,
                                                              const std::optional<std::string>& service_public_id) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  // No service id gives an empty key, which the query receives as NULL and takes to mean every
  // service.
  auto service_key = lookup_optional_id_by_public_id(*connection, "services", service_public_id);
  if (!service_key) return Unexpected(std::move(service_key).error());
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<PricingRule>> {
    const std::vector<std::int64_t> keys = select_row_ids(*connection, kSelectListedKeys, *service_key);
    // The span only refers to the keys, so the vector must live until loading is done.
    return load_each<PricingRule>(std::span<const std::int64_t>(keys), "pricing rule",
                                  [&](std::int64_t key) { return load_pricing_rule(*connection, key); });
  });
}

RepositoryResult<Json> handle_save_pricing_rule(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<PricingRuleInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  auto rule = save_pricing_rule(context.database_file, *input);
  if (!rule) return Unexpected(std::move(rule).error());
  return Json(*rule);
}

// Success has no record to return, so the answer is an empty Json value.
RepositoryResult<Json> handle_delete_pricing_rule(const RepositoryContext& context,
                                                  const OperationArguments& arguments) {
  auto rule_id = arguments.text(0);
  if (!rule_id) return Unexpected(std::move(rule_id).error());
  if (auto deleted = delete_pricing_rule(context.database_file, *rule_id); !deleted)
    return Unexpected(std::move(deleted).error());
  return Json();
}

// An absent service id is valid and lists all services; only an unusable argument is an error.
RepositoryResult<Json> handle_list_pricing_rules(const RepositoryContext& context,
                                                 const OperationArguments& arguments) {
  auto service_id = arguments.optional_text(0);
  if (!service_id) return Unexpected(std::move(service_id).error());
  auto rules = list_pricing_rules(context.database_file, *service_id);
  if (!rules) return Unexpected(std::move(rules).error());
  return Json(*rules);
}

}  // namespace tolvane::repository
