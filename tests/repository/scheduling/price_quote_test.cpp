/*
 * Checks how a service's base price and duration become a quote for a particular pet. The helpers
 * insert a pet directly, save bath rules through savePricingRule and then ask quoteServicePrice,
 * whose answer names the rule it applied and the conditions that matched. The tests cover the size
 * classes, the choice between competing rules, the matching of single conditions and the limits
 * put on the adjusted numbers. Rules stay in the database for the length of a test, so earlier
 * ones compete with later ones.
 */
#include "repository/scheduling/price_quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/appointment_book.h"
#include "support/json_keys.h"

namespace tolvane::repository {
namespace {

using tolvane::testing::keys_of;

class PriceQuoteTest : public testing::AppointmentBook {
 protected:
  // A pet of the shop's client; its public id.
  std::string pet(std::string_view species, std::string_view breed, std::string_view coat,
                  std::optional<std::int64_t> weight_grams, std::optional<std::int64_t> preferred_groomer = {}) const {
    auto connection = connect();
    connection
        .prepare(
            "INSERT INTO pets (client_id,name,species,breed,coat_condition,weight_grams,preferred_groomer_id) "
            "VALUES (?1,'Case',?2,?3,?4,?5,?6)")
        .bind_all(client_row_, species, breed, coat, weight_grams, preferred_groomer)
        .run();
    // The last inserted row id belongs to a connection, so it has to be read from the one that ran
    // the insert.
    return testing::public_id_of(connection, "pets", connection.last_insert_rowid());
  }
  // A bath rule named `name` with `conditions`, adding 1,000 and 10 minutes unless they say otherwise.
  void rule(std::string_view name, const Json& conditions) const {
    call("savePricingRule",
         Json::array(
             {changed({{"serviceId", bath_}, {"name", name}, {"priceDeltaCents", 1000}, {"durationDeltaMinutes", 10}},
                      conditions)}));
  }
  // The pet is passed as Json so that a test can hand over null for a quote without a pet.
  Json quote(const Json& pet_id) const { return call("quoteServicePrice", Json::array({bath_, pet_id})); }
  // The answer has no ruleName when no rule was applied; "(none)" makes that case comparable.
  std::string quoted_rule(const Json& pet_id) const { return quote(pet_id).value("ruleName", "(none)"); }
};

TEST_F(PriceQuoteTest, SizeClassesHaveExclusiveUpperBounds) {
  EXPECT_EQ(pet_size_class(0), "toy");
  EXPECT_EQ(pet_size_class(4'539), "toy");
  // A bound belongs to the class above it: 4,539 grams is still toy and 4,540 is small.
  EXPECT_EQ(pet_size_class(4'540), "small");
  EXPECT_EQ(pet_size_class(11'350), "medium");
  EXPECT_EQ(pet_size_class(22'700), "large");
  EXPECT_EQ(pet_size_class(40'859), "large");
  EXPECT_EQ(pet_size_class(40'860), "giant");
}

TEST_F(PriceQuoteTest, TheFirstPassingRuleByPriorityThenAgeIsApplied) {
  rule("Old small", {{"petSize", "small"}, {"priority", 1}});
  rule("New small", {{"petSize", "small"}, {"priority", 1}});
  rule("Giant first", {{"petSize", "giant"}, {"priority", 5}});
  rule("Switched off", {{"petSize", "small"}, {"priority", 9}, {"active", false}});
  rule("Difficulty only", {{"difficulty", "difficult"}, {"priority", 8}});
  // At 5,000 grams the beagle is small. The priority 9 rule is inactive, the one at 8 has only a
  // difficulty, and the one at 5 wants a giant, so the two at priority 1 remain and the older
  // wins.
  EXPECT_EQ(quoted_rule(pet("dog", "Beagle", "", 5'000)), "Old small");
  EXPECT_EQ(quoted_rule(pet("dog", "Beagle", "", 50'000)), "Giant first");
  EXPECT_EQ(quoted_rule(pet("dog", "Beagle", "", std::nullopt)), "(none)");  // toy, no rule for it
}

TEST_F(PriceQuoteTest, EachConditionIsTestedAndNamedInMatchedOn) {
  rule("Everything", {{"petSize", "medium"},
                      {"species", " DOG "},
                      {"breed", "Poodle"},
                      {"coatCondition", "Matted"},
                      {"groomerId", groomer_},
                      {"priority", 9}});
  // The pet's texts differ from the rule's on purpose: species ignores case and outer spaces, the
  // breed may be one word among several, and the coat text may sit inside a longer description.
  const std::string matching = pet("dog", "Standard  Poodle", "Badly matted ears", 15'000, groomer_row_);
  const Json quoted = quote(matching);
  EXPECT_EQ(keys_of(quoted), (std::vector<std::string>{"baseDurationMinutes", "basePriceCents", "durationMinutes",
                                                       "matchedOn", "priceCents", "ruleId", "ruleName", "serviceId"}));
  // The breed is named in lower case, while the coat keeps the rule's own spelling.
  EXPECT_EQ(quoted.at("matchedOn"),
            Json::array({"size medium", "dog", "breed poodle", "coat Matted", "preferred groomer"}));
  EXPECT_EQ(quoted.at("serviceId"), bath_);

  struct Miss {
    std::string name;
    std::string pet_id;
  };
  // Each pet departs from the rule in one respect, so a quote without a rule can be put down to
  // that condition. "Poodles" shows that a breed has to match as whole words.
  const std::vector<Miss> misses = {
      {"another size", pet("dog", "Poodle", "matted", 30'000, groomer_row_)},
      {"another species", pet("cat", "Poodle", "matted", 15'000, groomer_row_)},
      {"part of a word of the breed", pet("dog", "Poodles", "matted", 15'000, groomer_row_)},
      {"another coat", pet("dog", "Poodle", "smooth", 15'000, groomer_row_)},
      {"no preferred groomer", pet("dog", "Poodle", "matted", 15'000)},
  };
  for (const Miss& miss : misses) {
    SCOPED_TRACE(miss.name);
    EXPECT_EQ(quoted_rule(miss.pet_id), "(none)");
  }
}

TEST_F(PriceQuoteTest, AGroomerRuleAloneAppliesAndBlankTextsAreNoConditions) {
  rule("Gina's clients", {{"groomerId", groomer_}, {"priority", 2}});
  // The blank species and breed ask for nothing, but the blank coat is kept as a condition that
  // this pet's empty coat meets, and it appears in matchedOn as "coat " with no text after it.
  rule("Any coat", {{"species", "  "}, {"breed", ""}, {"coatCondition", " "}, {"priority", 1}});
  EXPECT_EQ(quote(pet("dog", "", "", 1, groomer_row_)).at("matchedOn"), Json::array({"preferred groomer"}));
  EXPECT_EQ(quote(pet("cat", "", "", 1)).at("matchedOn"), Json::array({"coat "}));
}

TEST_F(PriceQuoteTest, PriceSaturatesAtZeroAndDurationIsClampedWithItsMinimum) {
  struct Case {
    Json adjustment;
    std::int64_t price;
    std::int64_t duration;
  };
  // The bath costs 4,500 and takes 60 minutes.
  const std::vector<Case> cases = {
      {{{"priceDeltaCents", -5000}, {"durationDeltaMinutes", -30}}, 0, 60},
      {{{"priceDeltaCents", 100000}, {"durationDeltaMinutes", 1439}}, 104500, 1440},
      {{{"durationDeltaMinutes", 10}, {"minimumAdditionalMinutes", 15}}, 5500, 75},
      {{{"durationDeltaMinutes", 40}, {"minimumAdditionalMinutes", 15}}, 5500, 100},
  };
  const std::string small = pet("dog", "Beagle", "", 5'000);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.adjustment.dump());
    // Without this the first case's rule would go on winning, since the older of two rules with
    // equal priority is applied.
    execute("DELETE FROM service_pricing_rules");
    rule("Adjusted", changed(test.adjustment, {{"petSize", "small"}}));
    const Json quoted = quote(small);
    EXPECT_EQ(quoted.at("priceCents"), test.price);
    EXPECT_EQ(quoted.at("durationMinutes"), test.duration);
    EXPECT_EQ(quoted.at("basePriceCents"), 4500);
  }
}

TEST_F(PriceQuoteTest, WithoutAPetOrRuleTheQuoteIsTheServiceAndAnInactiveServiceIsRefused) {
  rule("Small", {{"petSize", "small"}});
  // With no pet the small-dog rule cannot apply, so the answer equals the base values and carries
  // neither ruleId nor ruleName.
  EXPECT_EQ(quote(nullptr), (Json{{"baseDurationMinutes", 60},
                                  {"basePriceCents", 4500},
                                  {"durationMinutes", 60},
                                  {"matchedOn", Json::array()},
                                  {"priceCents", 4500},
                                  {"serviceId", bath_}}));
  // An unknown pet is refused rather than priced as if no pet had been given.
  EXPECT_EQ(refusal("quoteServicePrice", Json::array({bath_, testing::kUnknownId})), "That pet no longer exists.");
  execute("UPDATE services SET is_active=0 WHERE public_id=?1", bath_);
  EXPECT_EQ(refusal("quoteServicePrice", Json::array({bath_})), "That service is inactive and cannot be priced.");
  EXPECT_EQ(refusal("quoteServicePrice", Json::array()), "The service id is required.");
}

}  // namespace
}  // namespace tolvane::repository
