/*
 * Covers saving, listing and deleting the pricing rules of a service, together with the audit rows
 * these calls leave. The fixture builds a valid bath rule and lays a test's changes over it, so a
 * test spells out only what matters to it. Saving without an id adds a rule and saving with one
 * replaces that rule entirely. The refusal cases also pin down which of several faults is reported
 * first.
 */
#include "repository/scheduling/pricing_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/appointment_book.h"
#include "support/json_keys.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

using tolvane::testing::keys_of;

class PricingRulesTest : public testing::AppointmentBook {
 protected:
  // A rule of the bath: `changes` laid over a rule without conditions.
  Json rule(const Json& changes = Json::object()) const {
    return changed(
        {{"serviceId", bath_}, {"name", "Big dogs"}, {"priceDeltaCents", 1500}, {"durationDeltaMinutes", 15}}, changes);
  }
  Json save(const Json& changes = Json::object()) const {
    return call("savePricingRule", Json::array({rule(changes)}));
  }
  std::string refused(const Json& changes) const { return refusal("savePricingRule", Json::array({rule(changes)})); }
  // The newest audit row: its summary, "entity_type public_id", and its after-image text or null.
  Json last_audit() const {
    // Reads the newest row by id. A null after-image is kept as null, because that is what tells a
    // deletion from a save.
    auto connection = connect();
    auto select = connection.prepare(
        "SELECT summary,entity_type||' '||entity_public_id,after_json FROM audit_log ORDER BY id DESC LIMIT 1");
    EXPECT_TRUE(select.step());
    const auto after = select.column_optional_text(2);
    return {{"summary", select.column_text(0)},
            {"entity", select.column_text(1)},
            {"after", after ? Json(*after) : Json()}};
  }
  // A null service lists the rules of all services; otherwise the names are those of the one
  // service. The order is the one the call answers in, so it can be compared directly.
  std::vector<std::string> listed_names(const Json& service = nullptr) const {
    std::vector<std::string> names;
    for (const Json& listed : call("listPricingRules", Json::array({service}))) names.push_back(listed.at("name"));
    return names;
  }
};

TEST_F(PricingRulesTest, ARuleIsSavedTrimmedAndRewrittenWhole) {
  const Json saved = save({{"name", "  Big dogs  "},
                           {"petSize", " large "},
                           {"species", " Dog "},
                           {"breed", "   "},
                           {"coatCondition", "  "},
                           {"difficulty", "difficult"},
                           {"groomerId", groomer_},
                           {"minimumAdditionalMinutes", 20},
                           {"priority", 5},
                           {"active", false}});
  // The breed is absent from these keys while the equally blank coatCondition is present.
  EXPECT_EQ(keys_of(saved),
            (std::vector<std::string>{"active", "coatCondition", "createdAt", "difficulty", "durationDeltaMinutes",
                                      "groomerId", "id", "minimumAdditionalMinutes", "name", "petSize",
                                      "priceDeltaCents", "priority", "serviceId", "species", "updatedAt"}));
  EXPECT_EQ(saved.at("name"), "Big dogs");
  EXPECT_EQ(saved.at("petSize"), "large");
  // Trimming keeps the letter case of the species as entered.
  EXPECT_EQ(saved.at("species"), "Dog");
  EXPECT_EQ(saved.at("coatCondition"), "");  // a blank coat is a condition every coat meets
  EXPECT_FALSE(saved.contains("breed"));     // a blank breed is no condition at all
  EXPECT_EQ(saved.at("active"), false);

  const Json after = last_audit();
  EXPECT_EQ(after.at("summary"), "Pricing rule saved");
  // The audit image starts with the id, unlike the answer above, whose keys are sorted and start
  // with active.
  EXPECT_EQ(keys_of(Json::parse(after.at("after").get<std::string>())).front(), "id");

  // One second later, so that createdAt and updatedAt can be told apart after the rewrite.
  set_now_unix_ms_for_testing(testing::kBookNow + 1'000);
  // Saving under an existing id does not merge. Fields left out go back to their defaults:
  // priority from 5 to 0, active from false to true, and the pet size and groomer disappear.
  const Json rewritten = save({{"id", saved.at("id")}, {"name", "Big dogs"}});
  EXPECT_EQ(rewritten.at("id"), saved.at("id"));
  EXPECT_EQ(rewritten.at("priority"), 0);
  EXPECT_EQ(rewritten.at("active"), true);
  EXPECT_FALSE(rewritten.contains("petSize"));
  EXPECT_FALSE(rewritten.contains("groomerId"));
  EXPECT_EQ(rewritten.at("createdAt"), testing::kBookNowText);
  EXPECT_EQ(rewritten.at("updatedAt"), "2025-03-01T08:00:01Z");
  EXPECT_EQ(number("SELECT count(*) FROM service_pricing_rules"), 1);
}

TEST_F(PricingRulesTest, InputIsCheckedInOrder) {
  const std::string name_160(160, 'x');
  // A name of exactly 160 characters is accepted. This is also the single rule that the count at
  // the end expects.
  EXPECT_EQ(save({{"name", name_160}}).at("name"), name_160);
  struct Refusal {
    Json changes;
    std::string sentence;
  };
  // Entries with two faults fix the order of the checks: the name comes before the pet size, and
  // the pet size before the difficulty. The padded name would fit once trimmed but is refused, so
  // the length is measured with its leading space. Price is limited to 100,000 cents either way,
  // hence -100,001. A negative minimum is reported as an unreadable request, not as a value out of
  // range.
  const std::vector<Refusal> refusals = {
      {{{"name", "  "}, {"petSize", "huge"}}, "Rule name is required."},
      {{{"name", " " + name_160}}, "Rule name must be 160 characters or fewer."},
      {{{"petSize", "Large"}, {"difficulty", "hard"}}, "Choose a valid pet size."},
      {{{"difficulty", "hard"}}, "Choose a valid difficulty."},
      {{{"durationDeltaMinutes", 1440}}, "Duration adjustment must be between -1,439 and 1,439 minutes."},
      {{{"durationDeltaMinutes", -1440}}, "Duration adjustment must be between -1,439 and 1,439 minutes."},
      {{{"minimumAdditionalMinutes", 1441}}, "Minimum additional minutes must be 1,440 or fewer."},
      {{{"priceDeltaCents", -100001}}, "Price adjustment must be within $1,000 of the service price."},
      {{{"serviceId", testing::kUnknownId}}, "That service no longer exists."},
      {{{"groomerId", testing::kUnknownId}}, "That staff no longer exists."},
      {{{"id", testing::kUnknownId}}, "That pricing rule no longer exists."},
      {{{"minimumAdditionalMinutes", -1}}, "Tolvane could not understand that request. Please try again."},
  };
  for (const Refusal& test : refusals) {
    SCOPED_TRACE(test.changes.dump());
    EXPECT_EQ(refused(test.changes), test.sentence);
  }
  EXPECT_EQ(refusal("savePricingRule", Json::array()), "The rule is required.");
  EXPECT_EQ(number("SELECT count(*) FROM service_pricing_rules"), 1);
}

TEST_F(PricingRulesTest, RulesAreListedByServiceActivityPriorityAndNameAndDeletedWithTheirAuditRow) {
  // Saved with "b rule" first, so finding "A rule" ahead of it shows that equal priorities are
  // ordered by name and not by age.
  save({{"name", "b rule"}, {"priority", 1}});
  save({{"name", "A rule"}, {"priority", 1}});
  save({{"name", "Top"}, {"priority", 9}});
  save({{"name", "Off"}, {"priority", 99}, {"active", false}});
  const Json nails_rule = save({{"serviceId", nails_}, {"name", "Nails"}});
  // "Off" has the highest priority of the bath rules but follows the active ones, and the nails
  // rule comes after the whole bath group.
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"Top", "A rule", "b rule", "Off", "Nails"}));
  EXPECT_EQ(listed_names(nails_), (std::vector<std::string>{"Nails"}));
  EXPECT_EQ(refusal("listPricingRules", Json::array({testing::kUnknownId})), "That service no longer exists.");

  // A deletion answers null. The audit row still carries the rule's public id, and a second
  // deletion finds nothing.
  EXPECT_EQ(call("deletePricingRule", Json::array({nails_rule.at("id")})), Json());
  EXPECT_EQ(listed_names(nails_), std::vector<std::string>{});
  const Json deleted = last_audit();
  EXPECT_EQ(deleted.at("summary"), "Pricing rule removed");
  EXPECT_EQ(deleted.at("entity"), "service_pricing_rule " + nails_rule.at("id").get<std::string>());
  EXPECT_EQ(deleted.at("after"), nullptr);
  EXPECT_EQ(refusal("deletePricingRule", Json::array({nails_rule.at("id")})), "That pricing rule no longer exists.");
}

}  // namespace
}  // namespace tolvane::repository
