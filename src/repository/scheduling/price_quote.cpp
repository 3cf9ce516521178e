/*
 * Builds an advisory quote in memory from a service's stored defaults, then lets at most one
 * pricing rule change it. The handler unpacks the arguments and calls quote_service_price, which
 * does all its reading over one connection: service first, then the pet, then the candidate rules
 * in priority order. Pet text is folded once when it is read, and rule text is folded as each rule
 * is tested, so the two sides compare alike. Without a pet, or when no rule fits, the defaults
 * stand as the quoted values. Nothing here writes to the database.
 */
#include "repository/scheduling/price_quote.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "repository/core/answer_json.h"
#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Bounds for a duration that a rule has changed; a quote to which no rule applied carries the
// service's own duration unclamped.
constexpr std::int64_t kShortestQuotedMinutes = 1;
constexpr std::int64_t kLongestQuotedMinutes = 1440;

// The columns are read by position in quote_service_price, so a change of order here must be made
// there too.
constexpr std::string_view kSelectServiceDefaults =
    "SELECT default_price_minor,default_duration_minutes,is_active FROM services WHERE id=?1";

// A pet without a recorded weight reads as 0 grams, which pet_size_class answers with "toy".
constexpr std::string_view kSelectPet =
    "SELECT species,breed,coat_condition,coalesce(weight_grams,0),preferred_groomer_id FROM pets WHERE id=?1";

// The order of the (service_id, is_active, priority DESC) index, whose ties run by key.
constexpr std::string_view kSelectCandidateRules =
    "SELECT public_id,name,pet_size,species,breed,coat_condition,groomer_id,price_delta_minor,"
    "duration_delta_minutes,minimum_additional_minutes FROM service_pricing_rules "
    "WHERE service_id=?1 AND is_active=1 ORDER BY priority DESC, id LIMIT 100";

// The pet's side of the comparison, filled by read_pet. The size class is derived from the weight;
// it is not a stored column.
struct QuotedPet {
  std::string species;  // trimmed and lower-cased, as the conditions compare them
  std::string breed;
  std::string coat_condition;
  std::string size_class;
  std::optional<std::int64_t> preferred_groomer_key;
};

// The conditions of one rule as stored, not yet folded. An empty optional means that the rule does
// not ask about that property.
struct CandidateRule {
  std::optional<std::string> pet_size;
  std::optional<std::string> species;
  std::optional<std::string> breed;
  std::optional<std::string> coat_condition;
  std::optional<std::int64_t> groomer_key;
};

// Both sides of a text comparison must pass through this, or " Poodle" and "poodle" would differ.
std::string folded(std::string_view text) { return lower_case(trim_white_space(text)); }

// A species or breed condition counts only when it names something: a blank
// one, which older saves stored, is no condition.
std::optional<std::string> named_condition(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string condition = folded(*text);
  return condition.empty() ? std::nullopt : std::optional(std::move(condition));
}

// One shared word is enough when the whole texts differ: a rule for "standard poodle" fits a pet
// of breed "poodle mix" through "poodle". Both arguments must already be folded, as words are
// compared exactly.
bool breeds_match(const std::string& rule_breed, const std::string& pet_breed) {
  if (rule_breed == pet_breed) return true;
  // The words are views into pet_breed, so that string has to outlive the loop.
  const std::vector<std::string_view> pet_words = white_space_words(pet_breed);
  for (const std::string_view word : white_space_words(rule_breed))
    if (std::find(pet_words.begin(), pet_words.end(), word) != pet_words.end()) return true;
  return false;
}

// The conditions of `rule` that `pet` meets, in the order they are tested, or
// none when a set condition fails or the rule sets no condition at all.
std::optional<std::vector<std::string>> matched_conditions(const CandidateRule& rule, const QuotedPet& pet) {
  std::vector<std::string> matched;
  if (rule.pet_size) {
    // Compared without folding, so the stored word must be spelled exactly as pet_size_class
    // returns it.
    if (*rule.pet_size != pet.size_class) return std::nullopt;
    matched.push_back("size " + *rule.pet_size);
  }
  if (const auto species = named_condition(rule.species)) {
    if (*species != pet.species) return std::nullopt;
    matched.push_back(*species);
  }
  if (const auto breed = named_condition(rule.breed)) {
    if (!breeds_match(*breed, pet.breed)) return std::nullopt;
    matched.push_back("breed " + *breed);
  }
  if (rule.coat_condition) {
    // The pet's coat text need only contain the condition: "matted" is met by "slightly matted".
    // An empty condition is found at position 0 and so fits every coat.
    if (pet.coat_condition.find(folded(*rule.coat_condition)) == std::string::npos) return std::nullopt;
    matched.push_back("coat " + *rule.coat_condition);
  }
  if (rule.groomer_key) {
    // A pet without a preferred groomer holds an empty optional, which never equals a set key, so
    // the rule fails for it.
    if (pet.preferred_groomer_key != rule.groomer_key) return std::nullopt;
    matched.push_back("preferred groomer");
    return matched;
  }
  // A rule that sets only a difficulty ends here too, since the candidate query does not read that
  // column.
  if (matched.empty()) return std::nullopt;
  return matched;
}

// Adds without overflow, stopping at the nearest end of the 64-bit range.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Two numbers overflow only when they have the same sign, so the sign of b alone tells which end
  // was passed.
  return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

// Reads the pet's row and brings it into the form that matched_conditions expects.
RepositoryResult<QuotedPet> read_pet(database::Connection& connection, std::int64_t pet_key) {
  auto select = connection.prepare(kSelectPet);
  select.bind_int64(1, pet_key);
  if (!select.step()) return Unexpected(RepositoryError::not_found("pet"));
  QuotedPet pet;
  pet.species = folded(select.column_text(0));
  pet.breed = folded(select.column_text(1));
  pet.coat_condition = folded(select.column_text(2));
  pet.size_class = pet_size_class(select.column_int64(3));
  pet.preferred_groomer_key = select.column_optional_int64(4);
  return pet;
}

// The first candidate rule the pet meets, applied to `quote`.
void apply_first_matching_rule(database::Connection& connection, std::int64_t service_key, const QuotedPet& pet,
                               PriceQuote& quote) {
  // The query delivers the rules in order of precedence, so the first fit wins and later ones are
  // not combined with it. Rules beyond the first 100 are not tried.
  auto rules = connection.prepare(kSelectCandidateRules);
  rules.bind_int64(1, service_key);
  while (rules.step()) {
    const CandidateRule rule{
        .pet_size = rules.column_optional_text(2),
        .species = rules.column_optional_text(3),
        .breed = rules.column_optional_text(4),
        .coat_condition = rules.column_optional_text(5),
        .groomer_key = rules.column_optional_int64(6),
    };
    auto matched = matched_conditions(rule, pet);
    if (!matched) continue;
    // The larger of the two figures counts, not their sum: a delta of 10 with a minimum of 30 adds
    // 30 minutes, and a delta of 45 with the same minimum adds 45.
    const std::int64_t added_minutes = std::max(rules.column_int64(8), rules.column_optional_int64(9).value_or(0));
    quote.rule_id = rules.column_text(0);
    quote.rule_name = rules.column_text(1);
    // A discount larger than the price stops at zero: 2000 with a delta of -2500 gives -500,
    // quoted as 0.
    quote.price_cents = std::max<std::int64_t>(saturating_add(quote.base_price_cents, rules.column_int64(7)), 0);
    // A base of 1430 with 30 added minutes makes 1460 and is quoted as 1440.
    quote.duration_minutes =
        std::clamp(quote.base_duration_minutes + added_minutes, kShortestQuotedMinutes, kLongestQuotedMinutes);
    quote.matched_on = std::move(*matched);
    return;
  }
}

}  // namespace

// The two rule members are left out, not sent as null, when no rule applied; matchedOn is then an
// empty list.
void to_json(Json& json, const PriceQuote& quote) {
  Json record = Json::object();
  record["serviceId"] = quote.service_id;
  record["basePriceCents"] = quote.base_price_cents;
  record["baseDurationMinutes"] = quote.base_duration_minutes;
  if (quote.rule_id) record["ruleId"] = *quote.rule_id;
  if (quote.rule_name) record["ruleName"] = *quote.rule_name;
  record["priceCents"] = quote.price_cents;
  record["durationMinutes"] = quote.duration_minutes;
  record["matchedOn"] = quote.matched_on;
  json = sorted_keys(record);
}

// Each bound belongs to the class above it: 4,539 grams is "toy" and 4,540 is "small". The
// returned view points at a literal and stays valid.
std::string_view pet_size_class(std::int64_t weight_grams) {
  if (weight_grams < 4'540) return "toy";
  if (weight_grams < 11'350) return "small";
  if (weight_grams < 22'700) return "medium";
  if (weight_grams < 40'860) return "large";
  return "giant";
}

// Unknown ids and an inactive service come back as errors; a pet that no rule fits is an ordinary
// result.
RepositoryResult<PriceQuote> quote_service_price(const std::filesystem::path& database_path,
                                                 std::string_view service_public_id,
                                                 const std::optional<std::string>& pet_public_id) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  auto service_key = lookup_id_by_public_id(*connection, "services", service_public_id);
  if (!service_key) return Unexpected(std::move(service_key).error());
  return returning_repository_errors([&]() -> RepositoryResult<PriceQuote> {
    auto service = connection->prepare(kSelectServiceDefaults);
    service.bind_int64(1, *service_key);
    if (!service.step()) return Unexpected(RepositoryError::not_found("service"));
    // Tested before the pet is looked up, so an inactive service is refused whatever pet id was
    // sent.
    if (service.column_int64(2) == 0)
      return Unexpected(RepositoryError::invalid_state("That service is inactive and cannot be priced."));
    // Quoted and base values start out equal; only a matching rule moves them apart.
    PriceQuote quote{
        .service_id = std::string(service_public_id),
        .base_price_cents = service.column_int64(0),
        .base_duration_minutes = service.column_int64(1),
        .rule_id = std::nullopt,
        .rule_name = std::nullopt,
        .price_cents = service.column_int64(0),
        .duration_minutes = service.column_int64(1),
        .matched_on = {},
    };
    if (!pet_public_id) return quote;
    auto pet_key = lookup_id_by_public_id(*connection, "pets", *pet_public_id);
    if (!pet_key) return Unexpected(std::move(pet_key).error());
    auto pet = read_pet(*connection, *pet_key);
    if (!pet) return Unexpected(std::move(pet).error());
    apply_first_matching_rule(*connection, *service_key, *pet, quote);
    return quote;
  });
}

// The optional argument has two layers: the outer result fails for an unusable argument, while an
// empty inner value means a quote without a pet.
RepositoryResult<Json> handle_quote_service_price(const RepositoryContext& context,
                                                  const OperationArguments& arguments) {
  auto service_id = arguments.text(0);
  if (!service_id) return Unexpected(std::move(service_id).error());
  auto pet_id = arguments.optional_text(1);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  auto quote = quote_service_price(context.database_file, *service_id, *pet_id);
  if (!quote) return Unexpected(std::move(quote).error());
  return Json(*quote);
}

}  // namespace tolvane::repository
