/*
 * Drives the save, list and delete operations for staff availability through the dispatcher,
 * checking answers, refusal sentences, stored rows and audit entries. SetUp adds two members, row
 * builds an input for one of them and save sends it. The same save operation adds a row when the
 * input has no id and changes an existing one when it does. listed shortens a member's rows to
 * strings, so that order and content are compared together.
 */
#include "repository/staff/staff_availability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/staff_database.h"
#include "support/json_keys.h"

namespace tolvane::repository {
namespace {

using tolvane::testing::keys_of;

// One sentence serves both a badly formed time and an end that is not after the start.
const std::string kTimes = "Enter availability times in HH:MM format with end after start.";

class StaffAvailabilityTest : public testing::StaffDatabase {
 protected:
  void SetUp() override {
    // The base setup has to run first, because add_member stores into the database it prepares.
    StaffDatabase::SetUp();
    mia_ = add_member("Mia", "groomer");
    ray_ = add_member("Ray", "receptionist");
  }

  // Leaves out id and label, so an unchanged result adds a new unlabelled row. Tests set those
  // members afterwards where they need them.
  Json row(const std::string& staff_id, const char* type, int weekday, const char* starts, const char* ends) const {
    return {{"staffId", staff_id},
            {"availabilityType", type},
            {"weekday", weekday},
            {"startsAtLocal", starts},
            {"endsAtLocal", ends}};
  }
  Json save(const Json& input) const { return run("saveStaffAvailability", Json::array({input})); }
  // Gives "weekday start" for each row in the order answered, such as "2 09:00". Inside the loop,
  // row is the list entry and hides the method of that name.
  std::vector<std::string> listed(const std::string& staff_id) const {
    std::vector<std::string> rows;
    for (const Json& row : run("listStaffAvailability", Json::array({staff_id})))
      rows.push_back(std::to_string(row["weekday"].get<int>()) + " " + row["startsAtLocal"].get<std::string>());
    return rows;
  }

  std::string mia_;
  std::string ray_;
};

TEST_F(StaffAvailabilityTest, SavedRowsListByWeekdayThenStartTimeOverlapsAndAll) {
  Json input = row(mia_, "working_hours", 2, "09:00", "17:00");
  input["label"] = "  Late shift ";
  input["unknown"] = 1;
  const Json saved = save(input);
  // The unknown member sent above is ignored: it causes no refusal and does not come back.
  EXPECT_EQ(keys_of(saved), (std::vector<std::string>{"id", "staffId", "availabilityType", "weekday", "startsAtLocal",
                                                      "endsAtLocal", "label"}));
  EXPECT_EQ(saved["staffId"], mia_);
  EXPECT_EQ(saved["label"], "Late shift");
  save(row(mia_, "break", 2, "12:00", "12:30"));
  save(row(mia_, "unavailable", 0, "13:00", "18:00"));
  save(row(mia_, "break", 2, "08:30", "12:15"));  // overlaps the others: accepted
  // The array form, and 5-character texts that are no times.
  const Json odd = run("saveStaffAvailability",
                       Json::array({Json::array({nullptr, mia_, "working_hours", 6, "ab:cd", "ab:ce", "   "})}));
  // The three spaces trim down to nothing, so the label is left out instead of being answered as
  // an empty text.
  EXPECT_FALSE(odd.contains("label"));

  // The rows were saved in another order: weekday 0 came third and "2 08:30" fourth. The odd times
  // are accepted because they have the right shape and "ab:ce" sorts after "ab:cd".
  EXPECT_EQ(listed(mia_), (std::vector<std::string>{"0 13:00", "2 08:30", "2 09:00", "2 12:00", "6 ab:cd"}));
  // Index 2 is "2 09:00", the first row saved, and it lists exactly as the save answered it.
  EXPECT_EQ(run("listStaffAvailability", Json::array({mia_}))[2], saved);
  EXPECT_EQ(run("listStaffAvailability", Json::array({ray_})), Json::array());
  // One entry for each of the five saves, the array form included.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='staff.availability_saved' AND entity_type='staff' "
                  "AND summary='Staff availability updated'"),
            5);
  auto connection = connect();
  auto audited =
      connection.prepare("SELECT after_json FROM audit_log WHERE action='staff.availability_saved' ORDER BY id");
  ASSERT_TRUE(audited.step());
  // Ordered by id, the first entry belongs to the first save, and it holds the same text as that
  // answer.
  EXPECT_EQ(audited.column_text(0), saved.dump());
}

TEST_F(StaffAvailabilityTest, AnUpdateKeepsTheRowsMemberAndAuditsTheOneNamed) {
  const Json saved = save(row(mia_, "working_hours", 1, "09:00", "17:00"));
  // The change names Ray while its id belongs to a row of Mia's.
  Json change = row(ray_, "break", 3, "10:00", "10:15");
  change["id"] = saved["id"];
  const Json updated = save(change);
  EXPECT_EQ(updated["id"], saved["id"]);
  EXPECT_EQ(updated["staffId"], mia_);
  EXPECT_EQ(updated["availabilityType"], "break");
  EXPECT_EQ(listed(mia_), (std::vector<std::string>{"3 10:00"}));
  // Finds one entry for Ray, from the update alone, as the first save named Mia. The row moves to
  // nobody, yet the audit follows the staffId in the input.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log a JOIN staff s ON s.id=a.entity_id AND "
                  "s.public_id=a.entity_public_id WHERE a.action='staff.availability_saved' AND s.first_name='Ray'"),
            1);

  // An id that matches no row is refused, not treated as a request to add one.
  change["id"] = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(refuse("saveStaffAvailability", Json::array({change})), "That availability no longer exists.");
}

TEST_F(StaffAvailabilityTest, RowsThatBreakARuleAreRefusedBeforeAnythingIsWritten) {
  const std::string decode = "Tolvane could not understand that request. Please try again.";
  // Types must match exactly, with neither case nor spaces forgiven, unlike the trimmed label.
  // Weekday 7 decodes and then breaks the weekday rule, whereas 256 and -1 already fail as
  // unreadable requests, as does an input with only a staffId.
  const struct {
    Json input;
    std::string sentence;
  } cases[] = {
      {row(mia_, "Break", 1, "09:00", "10:00"), "Choose a valid availability type."},
      {row(mia_, " break", 1, "09:00", "10:00"), "Choose a valid availability type."},
      {row(mia_, "break", 7, "09:00", "10:00"), "Choose a valid weekday."},
      {row(mia_, "break", 1, "09:00", "09:00"), kTimes},
      {row(mia_, "break", 1, "17:00", "08:00"), kTimes},
      {row(mia_, "break", 1, "9:00", "10:00"), kTimes},
      {row("0123456789abcdef0123456789abcdef", "break", 1, "09:00", "10:00"), "That staff no longer exists."},
      {row(mia_, "break", 256, "09:00", "10:00"), decode},
      {row(mia_, "break", -1, "09:00", "10:00"), decode},
      {{{"staffId", mia_}}, decode},
  };
  for (const auto& [input, sentence] : cases)
    EXPECT_EQ(refuse("saveStaffAvailability", Json::array({input})), sentence) << input;
  // A missing argument has its own sentence, distinct from the one for an input that cannot be
  // decoded.
  EXPECT_EQ(refuse("saveStaffAvailability", Json::array()), "The availability is required.");
  // Counted after all the refused saves, so a row or audit entry left by any one of them would
  // show here.
  EXPECT_EQ(count("SELECT count(*) FROM staff_availability"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='staff.availability_saved'"), 0);
  EXPECT_EQ(refuse("listStaffAvailability", Json::array({"0123456789abcdef0123456789abcdef"})),
            "That staff no longer exists.");
}

TEST_F(StaffAvailabilityTest, DeletingTwiceFindsNothingTheSecondTime) {
  const Json saved = save(row(mia_, "working_hours", 1, "09:00", "17:00"));
  // A successful delete answers JSON null, which is what a default Json holds.
  EXPECT_EQ(run("deleteStaffAvailability", Json::array({saved["id"]})), Json());
  EXPECT_EQ(refuse("deleteStaffAvailability", Json::array({saved["id"]})), "That availability no longer exists.");
  EXPECT_EQ(listed(mia_), std::vector<std::string>());
  EXPECT_EQ(refuse("deleteStaffAvailability", Json::array()), "The availability id is required.");
}

}  // namespace
}  // namespace tolvane::repository
