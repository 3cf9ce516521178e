/*
 * Covers adding, resolving, reactivating and listing a pet's warnings. The tests send
 * addPetWarning and setPetWarningActive through the fixture and compare the answers with the
 * pet_warnings rows and the audit log. Two rules run through them: a pet holds at most one active
 * warning of a type, and the words used in requests and answers differ from those stored in the
 * table. Tests that depend on times fix the clock at kNoon and move it forward themselves.
 */
#include "repository/pets/pet_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/pets_fixture.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

constexpr std::int64_t kNoon = 1749988800000;  // 2025-06-15T12:00:00Z
// Adding a duplicate and reactivating into one give the same sentence.
constexpr const char* kActiveWarningExists = "That active warning is already on this pet.";

class PetWarningsTest : public testing::PetsFixture {
 protected:
  PetWarningsTest() : pet_id_(create_pet(insert_client("Ada"))["id"]) {}

  // A null pet_id stands for the fixture's own pet.
  Json add(const Json& input, const Json& pet_id = nullptr) {
    return call("addPetWarning", Json::array({pet_id.is_null() ? pet_id_ : pet_id, input}));
  }
  // The type doubles as the label, which keeps the label from ever being blank in tests that are
  // about something else.
  Json warning(const std::string& type, const std::string& severity = "important") {
    return {{"type", type}, {"label", type}, {"severity", severity}};
  }
  Json set_active(const Json& warning_id, bool active) {
    return call("setPetWarningActive", Json::array({pet_id_, warning_id, active}));
  }
  std::vector<std::string> audit_actions() {
    std::vector<std::string> actions;
    // Sorting by id gives the actions in the order they were written.
    auto select = connection_.prepare("SELECT action FROM audit_log WHERE entity_type='pet_warning' ORDER BY id");
    while (select.step()) actions.push_back(select.column_text(0));
    return actions;
  }

  Json pet_id_;
};

TEST_F(PetWarningsTest, AddStoresTheWarningAndAnswersItInThePagesWords) {
  set_now_unix_ms_for_testing(kNoon);
  const Json added = add({{"type", "bite_warning"},
                          {"label", "  Bites when nails are cut "},
                          {"details", "   "},
                          {"severity", "important"}});
  EXPECT_EQ(added["petId"], pet_id_);
  EXPECT_EQ(added["type"], "bite_warning");
  EXPECT_EQ(added["label"], "Bites when nails are cut");
  EXPECT_FALSE(added.contains("details"));
  EXPECT_EQ(added["severity"], "important");
  EXPECT_EQ(added["active"], true);
  EXPECT_EQ(added["createdAt"], "2025-06-15T12:00:00Z");
  // The request's "important" is stored as "warning", and the type also yields a category, here
  // "bite". The blank details are stored as an empty string: a NULL would make the whole
  // concatenation NULL.
  EXPECT_EQ(text("SELECT warning_code || '|' || category || '|' || severity || '|' || details FROM pet_warnings"),
            "bite_warning|bite|warning|");
  // The audit row holds the same JSON text as the answer, key order included.
  EXPECT_EQ(text("SELECT after_json FROM audit_log WHERE action='pet.warning_added'"), added.dump());
  EXPECT_EQ(text("SELECT entity_public_id FROM audit_log WHERE action='pet.warning_added'"), added["id"]);

  EXPECT_EQ(add({{"type", "diabetic"},
                 {"label", "Diabetic"},
                 {"details", " Insulin at noon "},
                 {"severity", "notice"}})["details"],
            "Insulin at noon");
  // The second mapping: "diabetic" falls under "medical" and "notice" is stored as "info". Details
  // that are not blank are trimmed.
  EXPECT_EQ(
      text("SELECT category || '|' || severity || '|' || details FROM pet_warnings WHERE warning_code='diabetic'"),
      "medical|info|Insulin at noon");

  // A warning can be added to an archived pet.
  call("archivePet", Json::array({pet_id_}));
  EXPECT_EQ(add(warning("senior_pet", "critical"))["severity"], "critical");
}

TEST_F(PetWarningsTest, AddRefusesUnknownWordsAndBlankLabels) {
  struct Case {
    Json input;
    std::string sentence;
  };
  // Types are matched with their letter case, so "Allergy" fails. "warning" is a stored severity
  // and not a request word, so it is refused although the table uses it.
  const std::vector<Case> cases = {
      {{{"type", "Allergy"}, {"label", "Nuts"}, {"severity", "notice"}}, "Choose a valid warning type."},
      {{{"type", "behavioral"}, {"label", "Nuts"}, {"severity", "notice"}}, "Choose a valid warning type."},
      {{{"type", "allergy"}, {"label", "Nuts"}, {"severity", "warning"}}, "Choose a valid warning severity."},
      {{{"type", "allergy"}, {"label", "  "}, {"severity", "notice"}}, "Warning label is required."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(failure("addPetWarning", Json::array({pet_id_, c.input})), c.sentence) << c.input.dump();
  EXPECT_EQ(failure("addPetWarning", Json::array({"nobody", warning("allergy")})), "That pet no longer exists.");
  EXPECT_EQ(failure("addPetWarning", Json::array({pet_id_})), "The warning is required.");
  // Checked once at the end, so a row left by any of the refusals above would show.
  EXPECT_EQ(count("SELECT count(*) FROM pet_warnings"), 0);
  EXPECT_EQ(audit_actions(), std::vector<std::string>{});
}

TEST_F(PetWarningsTest, OneActiveWarningOfEachTypeAddedOrReactivated) {
  const Json first = add(warning("bite_warning"));
  EXPECT_EQ(failure("addPetWarning", Json::array({pet_id_, warning("bite_warning")})), kActiveWarningExists);

  // Resolving the first warning frees its type, so a second one can be added while the old row
  // stays in the table.
  EXPECT_EQ(set_active(first["id"], false)["active"], false);
  const Json second = add(warning("bite_warning"));
  EXPECT_EQ(count("SELECT count(*) FROM pet_warnings WHERE is_active=1"), 1);

  // Reactivating the resolved one beside the active one is the same conflict,
  // and changes nothing.
  const std::string before =
      text("SELECT group_concat(is_active || ifnull(resolved_at,'-') || updated_at) FROM pet_warnings");
  EXPECT_EQ(failure("setPetWarningActive", Json::array({pet_id_, first["id"], true})), kActiveWarningExists);
  // Covers both rows. The ifnull matters because a NULL resolved_at would make that row's text
  // NULL, and group_concat would silently skip it.
  EXPECT_EQ(text("SELECT group_concat(is_active || ifnull(resolved_at,'-') || updated_at) FROM pet_warnings"), before);

  // The second warning has to be resolved before the first can become active again.
  set_active(second["id"], false);
  EXPECT_EQ(set_active(first["id"], true)["active"], true);
  EXPECT_EQ(text("SELECT ifnull(resolved_at,'cleared') FROM pet_warnings WHERE public_id='" +
                 first["id"].get<std::string>() + "'"),
            "cleared");
  // Five entries for the five successful changes; the refused add and the refused reactivation
  // leave no trace.
  EXPECT_EQ(audit_actions(), (std::vector<std::string>{"pet.warning_added", "pet.warning_resolved", "pet.warning_added",
                                                       "pet.warning_resolved", "pet.warning_reactivated"}));
}

TEST_F(PetWarningsTest, ResolvingAgainMovesTheTimesAndIsAuditedAgain) {
  set_now_unix_ms_for_testing(kNoon);
  const Json added = add(warning("skin_condition"));
  const std::string where = " FROM pet_warnings WHERE public_id='" + added["id"].get<std::string>() + "'";
  set_active(added["id"], false);
  EXPECT_EQ(count("SELECT resolved_at" + where), kNoon);
  // Moves the clock by five seconds, so that times rewritten by the second call differ from those
  // of the first.
  set_now_unix_ms_for_testing(kNoon + 5000);
  set_active(added["id"], false);
  EXPECT_EQ(count("SELECT resolved_at" + where), kNoon + 5000);
  EXPECT_EQ(count("SELECT updated_at" + where), kNoon + 5000);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='pet.warning_resolved'"), 2);
}

TEST_F(PetWarningsTest, AWarningOfAnotherPetIsNotFound) {
  const Json other_pet = create_pet(insert_client("Bo"))["id"];
  const Json theirs = add(warning("allergy"), other_pet);
  // An id that exists on another pet and an id that exists nowhere get different sentences.
  EXPECT_EQ(failure("setPetWarningActive", Json::array({pet_id_, theirs["id"], false})),
            "That warning no longer exists.");
  EXPECT_EQ(failure("setPetWarningActive", Json::array({pet_id_, "nothing", false})),
            "That pet warning no longer exists.");
  EXPECT_EQ(failure("setPetWarningActive", Json::array({pet_id_, theirs["id"]})), "The active state is required.");
  // The only warning in the table is the other pet's, and it must still be active after the
  // refusals.
  EXPECT_EQ(count("SELECT is_active FROM pet_warnings"), 1);
}

TEST_F(PetWarningsTest, ThePetListsActiveWarningsFirstThenBySeverityThenNewestFirst) {
  // Each warning gets its own millisecond, so that newest first has one definite answer.
  const auto add_at = [&](std::int64_t at, const std::string& type, const std::string& severity) {
    set_now_unix_ms_for_testing(at);
    return add(warning(type, severity));
  };
  // The most severe grade, but resolved: it must still come after every active warning.
  const Json resolved_critical = add_at(kNoon, "bite_warning", "critical");
  set_active(resolved_critical["id"], false);
  add_at(kNoon + 1, "allergy", "notice");
  add_at(kNoon + 2, "diabetic", "important");
  add_at(kNoon + 3, "other", "notice");
  add_at(kNoon + 4, "senior_pet", "critical");

  std::vector<std::string> order;
  const Json pet = call("getPet", Json::array({pet_id_}));
  for (const Json& listed : pet["warnings"]) order.push_back(listed["type"]);
  // "senior_pet" is critical and "diabetic" important. The two notices follow, "other" from kNoon
  // + 3 before "allergy" from kNoon + 1, and the resolved "bite_warning" closes the list.
  EXPECT_EQ(order, (std::vector<std::string>{"senior_pet", "diabetic", "other", "allergy", "bite_warning"}));
}

}  // namespace
}  // namespace tolvane::repository
