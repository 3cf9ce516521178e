/*
 * Drives createStaff, updateStaff and setStaffActive through the fixture's command helpers and
 * checks the answer, the stored rows and the audit log. The create, update and set_active helpers
 * wrap one command each, and audit_rows reads back what the commands logged. Some tests compare an
 * answer with the audit row's after-image or with a later listing, so these views of a member have
 * to agree. After refusals several tests also look for traces of a partial change.
 */
#include "repository/staff/staff_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/staff_database.h"
#include "support/json_keys.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

using tolvane::testing::keys_of;

const std::string kNeedsOwnerAdmin = "Tolvane needs at least one active owner/admin.";
const std::string kCouldNotSave = "Tolvane could not save that change. No partial change was kept. Please try again.";

class StaffRecordsTest : public testing::StaffDatabase {
 protected:
  Json create(const Json& input) const { return run("createStaff", Json::array({input})); }
  Json update(const std::string& id, const Json& changes) const {
    return run("updateStaff", Json::array({id, changes}));
  }
  std::string set_active(const std::string& id, bool active) const {
    // Success gives an empty string and a refusal gives its sentence, so one EXPECT_EQ can cover
    // either outcome.
    auto result = dispatch("setStaffActive", Json::array({id, active}).dump());
    return result ? std::string() : repository_error_user_message(result.error());
  }

  // action, summary and after-image of every audit row, oldest first.
  std::vector<std::vector<std::string>> audit_rows() const {
    auto connection = connect();
    // A row without an after-image reads as empty text. Ordering by id keeps the rows in the order
    // they were written even when a frozen clock gives them the same time.
    auto select =
        connection.prepare("SELECT action,summary,entity_type,coalesce(after_json,'') FROM audit_log ORDER BY id");
    std::vector<std::vector<std::string>> rows;
    while (select.step())
      rows.push_back({select.column_text(0), select.column_text(1), select.column_text(2), select.column_text(3)});
    return rows;
  }
};

TEST_F(StaffRecordsTest, ANewMemberNeedsOnlyAFirstNameAndARoleAndIsAudited) {
  set_now_unix_ms_for_testing(1'709'649'000'000);
  // The key named unknown is ignored, not refused, and does not show up in the answer.
  const Json staff = create({{"firstName", "  Mia  "}, {"role", "groomer"}, {"unknown", true}});

  EXPECT_EQ(keys_of(staff), (std::vector<std::string>{"id", "firstName", "lastName", "displayName", "role", "color",
                                                      "active", "canTakeAppointments", "createdAt"}));
  EXPECT_EQ(staff["firstName"], "Mia");
  EXPECT_EQ(staff["displayName"], "Mia");
  EXPECT_EQ(staff["lastName"], "");
  EXPECT_EQ(staff["role"], "groomer");
  EXPECT_EQ(staff["color"], "#64748B");
  EXPECT_EQ(staff["active"], true);
  EXPECT_EQ(staff["canTakeAppointments"], true);
  EXPECT_EQ(staff["createdAt"], "2024-03-05T14:30:00Z");
  EXPECT_EQ(count("SELECT count(*) FROM staff_credentials"), 0);
  // The after-image must be the very text of the answer, so key order and formatting count too.
  EXPECT_EQ(audit_rows(),
            (std::vector<std::vector<std::string>>{{"staff.created", "Staff member created", "staff", staff.dump()}}));
}

TEST_F(StaffRecordsTest, ContactDetailsAreTrimmedAndNormalisedAndTheRoleDecidesWhoTakesAppointments) {
  // The receptionist role overrides the canTakeAppointments given here, so the answer says false.
  // The phone is trimmed but keeps its punctuation; its digits alone go to a separate column.
  const Json staff = create({{"firstName", "Ray"},
                             {"lastName", " Diaz "},
                             {"displayName", " Ray D. "},
                             {"role", " receptionist "},
                             {"phone", " (555) 010-0123 "},
                             {"email", "Ray@Shop.Test"},
                             {"color", "#A1B2C3D4"},
                             {"canTakeAppointments", true}});
  EXPECT_EQ(staff["displayName"], "Ray D.");
  EXPECT_EQ(staff["lastName"], "Diaz");
  EXPECT_EQ(staff["role"], "receptionist");
  EXPECT_EQ(staff["canTakeAppointments"], false);
  EXPECT_EQ(staff["phone"], "(555) 010-0123");
  EXPECT_EQ(staff["email"], "Ray@Shop.Test");
  // The normalised forms are not part of the answer, so they are read from the table. (555)
  // 010-0123 becomes 5550100123 there.
  auto connection = connect();
  auto row = connection.prepare("SELECT normalized_phone,normalized_email,preferred_name FROM staff");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.column_text(0), "5550100123");
  EXPECT_EQ(row.column_text(1), "ray@shop.test");
  EXPECT_EQ(row.column_text(2), "");

  // The array form, in key order, is read as well; a blank display name falls back to the first name.
  const Json listed =
      run("createStaff",
          Json::array({Json::array({"Zoe", nullptr, " ", "owner_admin", nullptr, nullptr, "#abc", nullptr})}));
  // The positions are first name, last name, display name, role, phone, email, color and
  // canTakeAppointments. The display name is a single space, which trims to nothing.
  EXPECT_EQ(listed["displayName"], "Zoe");
  EXPECT_EQ(listed["color"], "#abc");
}

TEST_F(StaffRecordsTest, InputThatBreaksARuleIsRefusedAndNothingIsStored) {
  const std::string decode = "Tolvane could not understand that request. Please try again.";
  // Two inputs break more than one rule and fix the order of the checks: a blank first name is
  // reported before a bad role, and a bad role before a bad email. 555-01 has five digits, below
  // the seven needed. A color is a # followed by hex digits: 2 and 9 digits are refused here,
  // while 3, 6 and 8 are accepted in other tests, and a leading space is not trimmed. A missing
  // first name or a canTakeAppointments given as text gets the sentence for an unreadable request.
  const struct {
    Json input;
    std::string sentence;
  } cases[] = {
      {{{"firstName", "  "}, {"role", "groomer"}}, "First name is required."},
      {{{"firstName", "Mia"}, {"role", "Groomer"}}, "Choose a valid staff role."},
      {{{"firstName", "Mia"}, {"role", ""}}, "Choose a valid staff role."},
      {{{"firstName", "  "}, {"role", "chief"}}, "First name is required."},
      {{{"firstName", "Mia"}, {"role", "chief"}, {"email", "bad"}}, "Choose a valid staff role."},
      {{{"firstName", "Mia"}, {"role", "groomer"}, {"email", "mia @shop.test"}}, "Enter a valid email address."},
      {{{"firstName", "Mia"}, {"role", "groomer"}, {"phone", "555-01"}},
       "Enter a phone number with at least 7 digits."},
      {{{"firstName", "Mia"}, {"role", "groomer"}, {"color", "#ab"}}, "Choose a valid staff color."},
      {{{"firstName", "Mia"}, {"role", "groomer"}, {"color", "#abcdefabc"}}, "Choose a valid staff color."},
      {{{"firstName", "Mia"}, {"role", "groomer"}, {"color", "abc"}}, "Choose a valid staff color."},
      {{{"firstName", "Mia"}, {"role", "groomer"}, {"color", "#ggg"}}, "Choose a valid staff color."},
      {{{"firstName", "Mia"}, {"role", "groomer"}, {"color", " #abc"}}, "Choose a valid staff color."},
      {{{"role", "groomer"}}, decode},
      {{{"firstName", "Mia"}, {"role", "groomer"}, {"canTakeAppointments", "yes"}}, decode},
  };
  for (const auto& [input, sentence] : cases) EXPECT_EQ(refuse("createStaff", Json::array({input})), sentence) << input;
  EXPECT_EQ(refuse("createStaff", Json::array({nullptr})), "The staff is required.");
  EXPECT_EQ(count("SELECT count(*) FROM staff"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);
}

TEST_F(StaffRecordsTest, AnEmailAddressAnotherMemberUsesIsRefusedInAnyLetterCase) {
  const std::string in_use = "Another staff member already uses that email address.";
  // The spellings used in this test share one lower-case form, which is what the normalised column
  // holds.
  const std::string ray = create({{"firstName", "Ray"}, {"role", "groomer"}, {"email", "Ray@Shop.Test"}}).at("id");
  const std::string mia = add_member("Mia", "groomer");

  EXPECT_EQ(
      refuse("createStaff", Json::array({{{"firstName", "Rae"}, {"role", "groomer"}, {"email", "ray@shop.test"}}})),
      in_use);
  EXPECT_EQ(refuse("updateStaff", Json::array({mia, {{"lastName", "Lopez"}, {"email", "RAY@SHOP.TEST"}}})), in_use);
  auto connection = connect();
  auto stored = connection.prepare("SELECT first_name,last_name,normalized_email FROM staff ORDER BY id");
  std::vector<std::string> rows;
  while (stored.step())
    rows.push_back(stored.column_text(0) + "|" + stored.column_text(1) + "|" + stored.column_text(2));
  // Mia's last name is still empty: the refused update also carried a valid last name, and none of
  // it was kept.
  EXPECT_EQ(rows, (std::vector<std::string>{"Ray||ray@shop.test", "Mia||"}));
  // The two rows are the creations of Ray and Mia; the refused commands add none.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 2);

  // A member keeps their own address, and members without one do not collide.
  EXPECT_EQ(update(ray, {{"email", "ray@shop.test"}}).at("email"), "ray@shop.test");
  EXPECT_FALSE(create({{"firstName", "Zoe"}, {"role", "groomer"}, {"email", ""}}).contains("email"));
}

TEST_F(StaffRecordsTest, UpdatingWritesTheGivenFieldsAndKeepsOneRole) {
  const std::string owner = add_member("Olga", "owner_admin");
  const std::string id = add_member("Mia", "groomer");
  const Json updated = update(id, {{"lastName", " Lopez "},
                                   {"displayName", "Mia L."},
                                   {"phone", "555 010 0199"},
                                   {"email", "MIA@shop.test"},
                                   {"color", "#123456"},
                                   {"role", " receptionist "}});
  EXPECT_EQ(updated["firstName"], "Mia");
  EXPECT_EQ(updated["lastName"], "Lopez");
  EXPECT_EQ(updated["displayName"], "Mia L.");
  EXPECT_EQ(updated["email"], "MIA@shop.test");
  EXPECT_EQ(updated["color"], "#123456");
  EXPECT_EQ(updated["role"], "receptionist");
  // Moving from groomer to receptionist also ends taking appointments, though the change did not
  // mention them.
  EXPECT_EQ(updated["canTakeAppointments"], false);
  // The new role replaces the old one. A role row left behind would give the member two roles to
  // choose from.
  EXPECT_EQ(count("SELECT count(*) FROM staff_roles sr JOIN staff s ON s.id=sr.staff_id WHERE s.first_name='Mia'"), 1);

  // No change given still writes the audit row.
  EXPECT_EQ(update(id, Json::object()), updated);
  const auto rows = audit_rows();
  ASSERT_EQ(rows.size(), 4U);
  EXPECT_EQ(rows[2][0], "staff.updated");
  EXPECT_EQ(rows[3], (std::vector<std::string>{"staff.updated", "Staff member updated", "staff", updated.dump()}));

  EXPECT_EQ(refuse("updateStaff", Json::array({id, {{"firstName", "  "}}})), "First name is required.");
  // Spaces and an empty string end differently: the first gets the first-name sentence, the second
  // the general one for a change that could not be saved. A display name of spaces, which creation
  // replaces with the first name, is refused on an update.
  EXPECT_EQ(refuse("updateStaff", Json::array({id, {{"firstName", ""}}})), kCouldNotSave);
  EXPECT_EQ(refuse("updateStaff", Json::array({id, {{"displayName", " "}}})), kCouldNotSave);
  EXPECT_EQ(refuse("updateStaff", Json::array({id, {{"role", "Groomer"}}})), "Choose a valid staff role.");
  // An empty role is an invalid choice, not a way to leave the role alone; for that the key is
  // left out.
  EXPECT_EQ(refuse("updateStaff", Json::array({owner, {{"role", ""}, {"lastName", "X"}}})),
            "Choose a valid staff role.");
  EXPECT_EQ(refuse("updateStaff", Json::array({"0123456789abcdef0123456789abcdef", Json::object()})),
            "That staff no longer exists.");
  EXPECT_EQ(refuse("updateStaff", Json::array({id})), "The staff changes is required.");
  // After the refusals the listing still shows the member exactly as updated, so none of them left
  // a partial change. Mia sorts before Olga, hence index 0.
  EXPECT_EQ(run("listStaff", Json::array())[0], updated);
}

TEST_F(StaffRecordsTest, DeactivatingStampsTheTimeAndReactivatingClearsIt) {
  add_member("Olga", "owner_admin");
  const std::string id = add_member("Mia", "groomer");
  set_now_unix_ms_for_testing(1'709'649'000'000);
  EXPECT_EQ(set_active(id, false), "");
  EXPECT_EQ(count("SELECT deactivated_at FROM staff WHERE first_name='Mia' AND status='inactive'"), 1'709'649'000'000);
  EXPECT_EQ(set_active(id, false), "");  // carried out again
  EXPECT_EQ(set_active(id, true), "");
  // The query yields 1 when the stamp is NULL, which reactivating has to restore.
  EXPECT_EQ(count("SELECT deactivated_at IS NULL FROM staff WHERE first_name='Mia' AND status='active'"), 1);
  std::vector<std::string> actions;
  for (const auto& row : audit_rows()) actions.push_back(row[0] + " " + row[1]);
  // The repeated deactivation is logged a second time, so three calls leave three rows after the
  // two creations.
  EXPECT_EQ(actions, (std::vector<std::string>{
                         "staff.created Staff member created", "staff.created Staff member created",
                         "staff.deactivated Staff member deactivated", "staff.deactivated Staff member deactivated",
                         "staff.activated Staff member activated"}));
  EXPECT_EQ(refuse("setStaffActive", Json::array({id})), "The active state is required.");
  EXPECT_EQ(refuse("setStaffActive", Json::array({id, "no"})),
            "Tolvane could not understand that request. Please try again.");
}

TEST_F(StaffRecordsTest, TheShopAlwaysKeepsAnActiveOwnerAdmin) {
  const std::string first = add_member("Olga", "owner_admin");
  const std::string second = add_member("Pat", "owner_admin");
  const std::string groomer = add_member("Mia", "groomer");

  // With Olga inactive, Pat is the last active owner/admin and cannot follow.
  EXPECT_EQ(set_active(first, false), "");
  EXPECT_EQ(set_active(second, false), kNeedsOwnerAdmin);
  // An owner/admin who is already inactive may be deactivated again while another is active.
  EXPECT_EQ(set_active(first, false), "");
  // Demoting the last active owner/admin would lock everyone out of staff management.
  EXPECT_EQ(refuse("updateStaff", Json::array({second, {{"role", "groomer"}}})), kNeedsOwnerAdmin);
  // Role id 1 is owner_admin. Two rows remain, so the refused demotion took nothing away from Pat.
  EXPECT_EQ(count("SELECT count(*) FROM staff_roles WHERE role_id=1"), 2);
  EXPECT_EQ(update(first, {{"role", "groomer"}})["role"], "groomer");  // inactive: not the last one
  // Giving the last active owner/admin the role they already hold is no demotion, so it goes
  // through.
  EXPECT_EQ(update(second, {{"role", "owner_admin"}})["role"], "owner_admin");

  // The promotion has to come first: with Mia as a second active owner/admin, Pat may be demoted.
  // That leaves Mia as the last one, so deactivating her is refused.
  EXPECT_EQ(update(groomer, {{"role", "owner_admin"}})["role"], "owner_admin");
  EXPECT_EQ(update(second, {{"role", "receptionist"}})["role"], "receptionist");
  EXPECT_EQ(set_active(groomer, false), kNeedsOwnerAdmin);
  EXPECT_EQ(set_active("0123456789abcdef0123456789abcdef", false), "That staff no longer exists.");
}

}  // namespace
}  // namespace tolvane::repository
