// The text rule of input records (core/record_text.h) as the page meets it:
// every create and update refuses a name or one-line text that holds control
// characters or text-direction marks, or that no screen can show whole, with
// a sentence naming the field, and stores nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "repository/fixtures/appointment_book.h"

namespace tolvane::repository {
namespace {

// Checks the text rule by sending operations with one bad field each and comparing the full
// refusal sentence. The first test crosses a table of writes with a table of bad texts, and takes
// one snapshot of the database before the loop and one after it, so the setup rows must exist
// before the first snapshot. The second test covers multi-line notes, which follow a looser rule,
// and a stored name that breaks the rule but is not part of the update.
const Json kBlankAddress = {{"street", ""}, {"city", ""}, {"state", ""}, {"postalCode", ""}};

class RecordTextOperationsTest : public testing::AppointmentBook {
 protected:
  // Static, so that the table's lambdas without a capture can call it. The other fields hold plain
  // values, so a refusal points to the first name.
  static Json client_input(const std::string& first_name) {
    return {{"firstName", first_name}, {"lastName", "Client"},     {"primaryPhone", "(956) 555-0140"},
            {"alternatePhone", ""},    {"address", kBlankAddress}, {"preferredContactMethod", "sms"}};
  }

  // Every row and stored name the refused writes below could have touched.
  std::string stored_state() const {
    // In SQL, joining NULL with || gives NULL, and group_concat over no rows is NULL. One empty
    // table among those read by group_concat would therefore blank the whole snapshot, so each
    // needs a row first. The coalesce has the same purpose: without it, a line with no reason
    // would drop out together with its price. Counting audit_log also catches a refused write that
    // still leaves an entry.
    return text(
        "SELECT (SELECT count(*) FROM clients)||'|'||(SELECT group_concat(first_name||' '||last_name) FROM clients)"
        "||'|'||(SELECT group_concat(name) FROM pets)||'|'||(SELECT count(*) FROM pet_warnings)"
        "||'|'||(SELECT group_concat(name) FROM services)||'|'||(SELECT count(*) FROM staff)"
        "||'|'||(SELECT shop_name FROM shop_profile)||'|'||(SELECT count(*) FROM schedule_blocks)"
        "||'|'||(SELECT group_concat(adjusted_unit_price_minor||coalesce(adjustment_reason,'')) FROM "
        "appointment_services)"
        "||'|'||(SELECT count(*) FROM audit_log)");
  }
};

TEST_F(RecordTextOperationsTest, EveryCreateAndUpdateRefusesTextsNoScreenCanShowAndStoresNothing) {
  const std::string line = call("getAppointment", Json::array({book().at("id")})).at("services").at(0).at("id");
  // There is no WHERE, so this relies on the booking above being the only appointment.
  const std::string visit = text("SELECT public_id FROM appointments");
  // A client whose every other field an update keeps would pass.
  const std::string client = call("createClient", Json::array({client_input("Ada")})).at("id");
  // The label starts the expected sentence, and arguments builds the whole argument array around
  // one bad text.
  struct Write {
    std::string label;
    std::string operation;
    std::function<Json(const std::string&)> arguments;
  };
  const std::vector<Write> writes = {
      {"First name", "createClient", [](const std::string& name) { return Json::array({client_input(name)}); }},
      {"Last name", "updateClient",
       [&](const std::string& name) {
         return Json::array({client, {{"lastName", name}}});
       }},
      {"Street", "updateClient",
       [&](const std::string& name) {
         // The address is sent whole, so a copy of the blank one is changed and the shared
         // constant stays blank.
         Json address = kBlankAddress;
         address["street"] = name;
         return Json::array({client, {{"address", address}}});
       }},
      {"Name", "updatePet",
       [&](const std::string& name) {
         return Json::array({pet_, {{"name", name}}});
       }},
      {"Label", "addPetWarning",
       [&](const std::string& name) {
         return Json::array({pet_, {{"type", "behavior"}, {"label", name}, {"severity", "medium"}}});
       }},
      {"Name", "createService",
       [](const std::string& name) {
         // The operation takes one argument that is itself an array of values by position, with
         // the name first.
         return Json::array({Json::array({name, "Spa", "", 30, 100, true, nullptr})});
       }},
      {"Shop name", "updateShopSettings",
       [](const std::string& name) {
         return Json::array({{{"shopName", name}}});
       }},
      {"Display name", "createStaff",
       [](const std::string& name) {
         return Json::array(
             {{{"firstName", "Sam"}, {"displayName", name}, {"role", "groomer"}, {"canTakeAppointments", true}}});
       }},
      {"Title", "createScheduleBlock",
       [&](const std::string& name) {
         return Json::array({{{"staffId", groomer_},
                              {"blockType", "break"},
                              {"title", name},
                              {"startsAt", at("12:00")},
                              {"endsAt", at("13:00")}}});
       }},
      {"Adjustment reason", "overrideAppointmentServicePrice",
       [&](const std::string& name) {
         // The reason travels with a new price, and the snapshot reads both, so an override
         // applied by half would show.
         return Json::array({visit, line, 100, name});
       }},
  };
  // Each with where the first such character stands.
  const std::vector<std::pair<std::string, std::string>> invisible = {
      {"\x07\x08", "The first is at the start."},  // a service name that shows as nothing
      {"\x07\x1B", "The first is at the start."},  // a bell and an escape
      {std::string("Ada\0Lovelace", 12),
       "The first is right after \u201cAda\u201d."},  // a NUL, which no export can carry back in
      {"Longname\xE2\x80\xAE"
       "evil",
       "The first is right after \u201cLongname\u201d."},  // shown as "Longnamelive"
      {"Right\xE2\x81\xA7to left\xE2\x81\xA9", "The first is right after \u201cRight\u201d."},  // an isolate
      {"Two\nlines", "The first is right after \u201cTwo\u201d."},
      {"Tab\tbed", "The first is right after \u201cTab\u201d."},
  };
  // Taken after the booking and the new client, which are writes themselves.
  const std::string before = stored_state();
  for (const Write& write : writes) {
    SCOPED_TRACE(write.operation);
    // For "First name" and the text "Two\nlines", the expected sentence ends with: The first is
    // right after “Two”.
    for (const auto& [bad, where] : invisible)
      EXPECT_EQ(refusal(write.operation, write.arguments(bad)),
                write.label + " cannot contain control characters or text-direction marks. " + where)
          << Json(bad).dump();
    // Plain letters leave length as the only reason to refuse: 10,000 characters against a limit
    // of 200.
    EXPECT_EQ(refusal(write.operation, write.arguments(std::string(10'000, 'L'))),
              write.label + " must be 200 characters or fewer.");
  }
  EXPECT_EQ(stored_state(), before);
}

TEST_F(RecordTextOperationsTest, NotesKeepTheirLinesAndTabsAndStoredTextsAreLeftAsTheyAre) {
  // Holds a bare line feed, a carriage return with line feed, and a tab. The first test sees a
  // line feed and a tab refused in one-line fields.
  const std::string notes = "Line one\nLine two\r\n\tindented";
  Json input = client_input("Ada");
  input["lastName"] = "Moss";
  input["internalNotes"] = notes;
  const std::string client = call("createClient", Json::array({input})).at("id");
  const std::string stored = "SELECT first_name||'|'||last_name||'|'||internal_notes FROM clients WHERE public_id=?1";
  EXPECT_EQ(text(stored, client), "Ada|Moss|" + notes);
  // Line breaks and tabs are the exception for notes; a bell is still refused.
  EXPECT_EQ(refusal("updateClient", Json::array({client, {{"internalNotes", "Gate code\x07"}}})),
            "Internal notes cannot contain control characters or text-direction marks. The first is right after "
            "\u201cGate code\u201d.");
  // The literal is split because the "e" of "edoc" is a hex digit and would be read as part of the
  // escape before it. The quoted part of the sentence keeps its trailing space.
  EXPECT_EQ(refusal("updateClient", Json::array({client,
                                                 {{"internalNotes",
                                                   "Gate \xE2\x80\xAE"
                                                   "edoc"}}})),
            "Internal notes cannot contain control characters or text-direction marks. The first is right after "
            "\u201cGate \u201d.");

  // A name stored before the rule stays, and an update that leaves it alone is taken.
  execute("UPDATE clients SET first_name='Old\x07name' WHERE public_id=?1", client);
  // Only the last name is sent. If the update checked the merged record, the bell in the stored
  // first name would make it fail.
  call("updateClient", Json::array({client, {{"lastName", "Moss-Hart"}}}));
  // The notes also match their first value, so the two refused updates changed nothing in them.
  EXPECT_EQ(text(stored, client), "Old\x07name|Moss-Hart|" + notes);
}

}  // namespace
}  // namespace tolvane::repository
