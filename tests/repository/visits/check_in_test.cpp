/*
 * Calls checkInAppointment by name with JSON arguments and compares the answer with the rows the
 * check-in leaves in the shop database. The VisitDesk base supplies the client, the pet, visits in
 * a chosen status and stored photos, and the expected times are measured from kBookNow. A first
 * check-in moves the visit to checked_in, fills the check-in row, merges contact changes into the
 * client and opens the grooming draft; a later one rewrites the observations. Refused input has to
 * leave the tables as they were.
 */
#include "repository/visits/check_in.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/visit_desk.h"
#include "repository/fixtures/visit_rows.h"
#include "support/json_keys.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

using testing::kBookNow;
using tolvane::testing::keys_of;

// Adds the two ways to run a check-in, one for the answer and one for the refusal sentence, and
// direct reads of rows that the answer does not show.
class CheckInTest : public testing::VisitDesk {
 protected:
  Json check_in(const std::string& visit, const Json& input) const {
    return call("checkInAppointment", Json::array({visit, input}));
  }
  std::string refused(const std::string& visit, const Json& input) const {
    return refusal("checkInAppointment", Json::array({visit, input}));
  }

  // A warning of the shop's pet.
  void add_warning(std::string_view code, std::string_view title, bool active) const {
    // ?4 is bound once and read twice: an active warning stores 1 and no resolved_at, since the
    // CASE without ELSE gives NULL, and an inactive one stores 0 and a resolved_at of 1.
    auto connection = connect();
    connection
        .prepare(
            "INSERT INTO pet_warnings (pet_id,warning_code,title,is_active,resolved_at) "
            "VALUES (?1,?2,?3,?4,CASE WHEN ?4=0 THEN 1 END)")
        .bind_all(pet_row_, code, title, active)
        .run();
  }

  // "file name|role" of each photo linked to the visit's grooming record, in the record's order.
  std::vector<std::string> record_photos(const std::string& visit) const {
    auto connection = connect();
    // The visit is known by its public id, so the query climbs from the photo link over the
    // grooming record to the appointment. A visit without a record yields an empty list. Equal
    // sort_order values fall back to the attachment key, which keeps the order stable.
    auto select = connection.prepare(
        "SELECT a.original_filename||'|'||g.attachment_role FROM grooming_record_attachments g "
        "JOIN attachments a ON a.id=g.attachment_id JOIN grooming_records r ON r.id=g.grooming_record_id "
        "JOIN appointments v ON v.id=r.appointment_id WHERE v.public_id=?1 "
        "ORDER BY g.attachment_role,g.sort_order,g.attachment_id");
    select.bind_text(1, visit);
    std::vector<std::string> photos;
    while (select.step()) photos.push_back(select.column_text(0));
    return photos;
  }

  std::string client_contact() const {
    // Each phone and the email stand beside their normalized form, so one comparison catches a
    // pair that has drifted apart. A cleared column leaves nothing between its bars. In SQL one
    // NULL makes the whole chain NULL, so cleared columns must be empty strings for the expected
    // text to match.
    return text(
        "SELECT primary_phone||'|'||normalized_primary_phone||'|'||alternate_phone||'|'||normalized_alternate_phone||"
        "'|'||email||'|'||normalized_email||'|'||preferred_contact_method FROM clients WHERE id=" +
        std::to_string(client_row_));
  }
};

TEST_F(CheckInTest, AScheduledVisitIsCheckedInWithObservationsContactsAndBeforePhotos) {
  // One active and one resolved warning tell the two lists apart: activeWarnings has the first,
  // the pet's own warnings have both.
  add_warning("bite_warning", "Bites", true);
  add_warning("nervous", "Nervous", false);
  const std::string visit = visit_in("scheduled");
  const std::string first = stored_photo();
  const std::string second = stored_photo();

  // The input carries extra spaces and capitals: free text is trimmed, matting is trimmed and
  // lower-cased, and the pickup time is trimmed and turned to UTC, 17:30 at -05:00 becoming
  // 22:30Z.
  const Json result = check_in(visit, {{"requestedChanges", "  Shorter ears "},
                                       {"coatCondition", "Matted"},
                                       {"matting", "  Moderate "},
                                       {"skinObservations", "Dry patch"},
                                       {"behavior", "Calm"},
                                       {"instructions", "No bows"},
                                       {"expectedPickupAt", " 2025-03-01T17:30:00-05:00 "},
                                       {"contactUpdates",
                                        {{"primaryPhone", "(512) 555-0142"},
                                         {"alternatePhone", "n/a"},
                                         {"email", "Ada.Moss@Example.com"},
                                         {"preferredContactMethod", "sms"}}},
                                       {"beforePhotoIds", Json::array({second, first})}});

  // The exact key list also shows that previousGroom is left out when the pet has no earlier
  // groom.
  EXPECT_EQ(keys_of(result), (std::vector<std::string>{"activeWarnings", "appointment", "pet"}));
  ASSERT_EQ(result.at("activeWarnings").size(), 1u);
  EXPECT_EQ(result.at("activeWarnings").at(0).at("label"), "Bites");
  EXPECT_EQ(result.at("pet").at("warnings").size(), 2u);
  EXPECT_EQ(keys_of(result.at("pet")).front(), "breed");  // every object of the answer lists its keys sorted
  const Json& appointment = result.at("appointment");
  EXPECT_EQ(appointment.at("status"), "checked_in");
  EXPECT_EQ(appointment.at("requestedChanges"), "Shorter ears");
  EXPECT_EQ(appointment.at("checkInMatting"), "moderate");
  EXPECT_EQ(appointment.at("checkInInstructions"), "No bows");
  EXPECT_EQ(appointment.at("expectedPickupAt"), "2025-03-01T22:30:00Z");
  EXPECT_EQ(appointment.at("checkedInAt"), testing::kBookNowText);

  EXPECT_EQ(text("SELECT coalesce(previous_status,'-')||'>'||new_status FROM appointment_status_history "
                 "ORDER BY id DESC LIMIT 1"),
            "scheduled>checked_in");
  // The desk's phones reach the client's phone list, the one texting reads.
  EXPECT_EQ(client_contact(), "(512) 555-0142|5125550142|n/a||Ada.Moss@Example.com|ada.moss@example.com|text");
  // n/a has no digits, so its normalized form is empty and it gets no list entry, which leaves the
  // primary: (512) 555-0142 becomes 5125550142 and then +15125550142. The word sms in the input is
  // stored as text.
  const Json phones = call("listClientPhones", Json::array({client_}));
  ASSERT_EQ(phones.size(), 1u);
  EXPECT_EQ(phones.at(0).at("e164"), "+15125550142");
  EXPECT_EQ(phones.at(0).at("isPrimary"), true);

  // The grooming record exists from now on, a draft holding the before photos in list order.
  const Json draft = call("getGroomingDraft", Json::array({visit}));
  EXPECT_EQ(draft.at("beforePhotoIds"), Json::array({second, first}));
  EXPECT_EQ(number("SELECT groomed_at FROM grooming_records"), kBookNow);
  EXPECT_EQ(count("SELECT count(*) FROM check_in_attachments WHERE attachment_role='before_photo'"), 2);
  // Times are stored as Unix milliseconds, so the 22:30Z of the answer is 1740868200000 here.
  EXPECT_EQ(text("SELECT acknowledged_warnings||'|'||checked_in_at||'|'||expected_pickup_at FROM "
                 "appointment_check_ins"),
            "1|" + std::to_string(kBookNow) + "|1740868200000");

  EXPECT_EQ(audit_rows(), (std::vector<std::string>{"appointment.checked_in|appointment|Pet checked in"}));
  EXPECT_EQ(last_audit_after().at("status"), "checked_in");
}

TEST_F(CheckInTest, CheckingInAgainReplacesTheObservationsAndKeepsTheFirstTimes) {
  const std::string visit = visit_in("confirmed");
  const std::string first_photo = stored_photo();
  check_in(visit, {{"requestedChanges", "Short"},
                   {"matting", "severe"},
                   {"expectedPickupAt", "2025-03-01T17:00:00Z"},
                   {"beforePhotoIds", Json::array({first_photo})}});

  // A photo that already belongs to another visit's grooming record stays there.
  const std::string elsewhere = stored_photo();
  {
    auto connection = connect();
    const std::int64_t other_visit = testing::insert_appointment_row(
        connection, {.client_id = client_row_, .pet_id = pet_row_, .status = "scheduled"});
    const std::int64_t other_record =
        testing::insert_grooming_record(connection, {.appointment_id = other_visit, .pet_id = pet_row_});
    connection
        .prepare(
            "INSERT INTO grooming_record_attachments (grooming_record_id,attachment_id,attachment_role) "
            "VALUES (?1,?2,'after_photo')")
        .bind_all(other_record, key_of("attachments", elsewhere))
        .run();
  }
  // Moving the clock by a minute makes a kept time and a refreshed one differ; at the same time of
  // day the checks on checked_in_at and updated_at would prove nothing.
  set_now_unix_ms_for_testing(kBookNow + 60'000);
  const Json again = check_in(visit, {{"beforePhotoIds", Json::array({elsewhere})}});

  // Fields missing from the second input do not keep their first values: requestedChanges and the
  // pickup time go away, and matting falls from severe to none. checked_in_at keeps the first time
  // while updated_at moves 60'000 ms on.
  const Json& appointment = again.at("appointment");
  EXPECT_FALSE(appointment.contains("requestedChanges"));
  EXPECT_EQ(appointment.at("checkInMatting"), "none");
  EXPECT_FALSE(appointment.contains("expectedPickupAt"));
  EXPECT_EQ(appointment.at("checkedInAt"), testing::kBookNowText);
  EXPECT_EQ(text("SELECT checked_in_at||'|'||updated_at||'|'||coalesce(expected_pickup_at,'none') FROM "
                 "appointment_check_ins"),
            std::to_string(kBookNow) + "|" + std::to_string(kBookNow + 60'000) + "|none");
  // The visit was already checked_in, so the repeat adds no second status change, though it does
  // add an audit row.
  EXPECT_EQ(count("SELECT count(*) FROM appointment_status_history WHERE new_status='checked_in'"), 1);
  EXPECT_EQ(call("getGroomingDraft", Json::array({visit})).at("beforePhotoIds"), Json::array({first_photo}));
  // The check-in's own links add up, first_photo from the first call and elsewhere from the
  // second, while the grooming record neither loses the one nor gains the other.
  EXPECT_EQ(count("SELECT count(*) FROM check_in_attachments"), 2);
  EXPECT_EQ(audit_rows().size(), 2u);
}

TEST_F(CheckInTest, ABeforePhotoTakenOffTheDeskListLeavesTheGroomingRecordAndStaysStored) {
  const std::string visit = visit_in("arrived");
  // Both photos are linked to the grooming record before the visit is checked in, so the first
  // check-in's list can still take one off.
  const std::string kept = ingested_photo(visit, "kept.png");
  const std::string removed = ingested_photo(visit, "removed.png");
  ASSERT_EQ(record_photos(visit), (std::vector<std::string>{"kept.png|before_photo", "removed.png|before_photo"}));

  check_in(visit, {{"beforePhotoIds", Json::array({kept})}});
  EXPECT_EQ(record_photos(visit), (std::vector<std::string>{"kept.png|before_photo"}));
  EXPECT_EQ(count("SELECT count(*) FROM attachments"), 2);

  // The grooming screen saves back what the draft lists.
  const Json draft = call("getGroomingDraft", Json::array({visit}));
  EXPECT_EQ(draft.at("beforePhotoIds"), Json::array({kept}));
  call("saveGroomingDraft", Json::array({visit,
                                         {{"groomingNotes", "Calm"},
                                          {"beforePhotoIds", draft.at("beforePhotoIds")},
                                          {"afterPhotoIds", draft.at("afterPhotoIds")}}}));
  EXPECT_EQ(record_photos(visit), (std::vector<std::string>{"kept.png|before_photo"}));

  // Once checked in, the visit's photos are the groomers' too: a later check-in
  // keeps one the grooming screen stored, even before a save.
  ingested_photo(visit, "groomer.png");
  // An empty list removes nothing now that the visit is checked in, unlike the first check-in
  // above, which dropped the photo missing from its list.
  check_in(visit, {{"beforePhotoIds", Json::array()}});
  EXPECT_EQ(record_photos(visit), (std::vector<std::string>{"kept.png|before_photo", "groomer.png|before_photo"}));
}

TEST_F(CheckInTest, ContactUpdatesChangeOnlyWhatIsSent) {
  const std::string visit = visit_in("arrived");
  // updated_at starts at 1 so that a later write to the client shows.
  execute(
      "UPDATE clients SET primary_phone='555-0101',normalized_primary_phone='5550101',alternate_phone='555-0102',"
      "normalized_alternate_phone='5550102',email='a@b.c',normalized_email='a@b.c',updated_at=1");

  // An empty object changes no contact field yet still stamps the client, so its presence alone
  // counts as an update.
  check_in(visit, {{"contactUpdates", Json::object()}});
  EXPECT_EQ(client_contact(), "555-0101|5550101|555-0102|5550102|a@b.c|a@b.c|phone");
  EXPECT_EQ(number("SELECT updated_at FROM clients"), kBookNow);

  // An empty string clears a field and its normalized form, while the primary phone, not sent,
  // stays.
  check_in(visit, {{"contactUpdates", {{"alternatePhone", ""}, {"email", ""}, {"preferredContactMethod", "none"}}}});
  EXPECT_EQ(client_contact(), "555-0101|5550101|||||none");
  EXPECT_EQ(count("SELECT count(*) FROM client_phones"), 0);

  execute("UPDATE clients SET updated_at=1");
  // Without contactUpdates the client row is not touched, and updated_at stays 1.
  check_in(visit, Json::object());
  EXPECT_EQ(number("SELECT updated_at FROM clients"), 1);
}

TEST_F(CheckInTest, ContactUpdatesThatResendAStoredPhoneAreNotRefusedForIt) {
  const std::string visit = visit_in("scheduled");
  // Numbers stored before the rule of seven digits, as an older import left them.
  execute(
      "UPDATE clients SET primary_phone='555-12',normalized_primary_phone='55512',alternate_phone='12-34',"
      "normalized_alternate_phone='1234',email='',normalized_email=''");

  // The page sends back the numbers it shows beside the one the owner corrected.
  check_in(visit, {{"contactUpdates", {{"primaryPhone", "555-12"}, {"alternatePhone", "12-34"}, {"email", "a@b.c"}}}});
  EXPECT_EQ(client_contact(), "555-12|55512|12-34|1234|a@b.c|a@b.c|phone");
  // The comparison is made for each number by itself: the primary passes with five digits because
  // it is unchanged, and the alternate passes because its new value has ten.
  check_in(visit, {{"contactUpdates", {{"primaryPhone", "555-12"}, {"alternatePhone", "(541) 555-0102"}}}});
  EXPECT_EQ(client_contact(), "555-12|55512|(541) 555-0102|5415550102|a@b.c|a@b.c|phone");

  // A number that changes meets today's rule.
  EXPECT_EQ(refused(visit, {{"contactUpdates", {{"primaryPhone", "555-13"}}}}),
            "Enter a phone number with at least 7 digits.");
  EXPECT_EQ(refused(visit, {{"contactUpdates", {{"alternatePhone", "12-35"}}}}),
            "Enter a phone number with at least 7 digits.");
  EXPECT_EQ(client_contact(), "555-12|55512|(541) 555-0102|5415550102|a@b.c|a@b.c|phone");
}

TEST_F(CheckInTest, RefusalsChangeNothing) {
  const std::string visit = visit_in("scheduled");
  // A primary number on file, which an empty one would clear.
  execute("UPDATE clients SET primary_phone='555-0101',normalized_primary_phone='5550101'");
  struct Refusal {
    std::string name;
    Json input;
    std::string sentence;
  };
  // The second case has two faults, and the sentence it expects shows that the pickup time is read
  // before matting. Emptiness is judged by field: an empty primary phone is refused where an empty
  // alternate clears. Email and contact method are taken as typed, so a leading space or SMS in
  // capitals is refused, whereas matting forgives both.
  const std::vector<Refusal> refusals = {
      {"an empty pickup time", {{"expectedPickupAt", ""}}, "Enter a valid date and time."},
      {"a pickup time before an unknown matting word",
       {{"expectedPickupAt", "5 pm"}, {"matting", "matted"}},
       "Enter a valid date and time."},
      {"an unknown matting word", {{"matting", "matted"}}, "Choose none, light, moderate, or severe for matting."},
      {"an empty primary phone",
       {{"contactUpdates", {{"primaryPhone", ""}}}},
       "Enter a phone number with at least 7 digits."},
      {"a short alternate phone",
       {{"contactUpdates", {{"alternatePhone", "12-34"}}}},
       "Enter a phone number with at least 7 digits."},
      {"an address with a space",
       {{"contactUpdates", {{"email", " ada@example.com"}}}},
       "Enter a valid email address."},
      {"a contact method in capitals",
       {{"contactUpdates", {{"preferredContactMethod", "SMS"}}}},
       "Choose a valid preferred contact method."},
      {"an unknown photo",
       {{"beforePhotoIds", Json::array({testing::kUnknownId})}},
       "That attachment no longer exists."},
  };
  for (const Refusal& test : refusals) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(refused(visit, test.input), test.sentence);
  }
  // Each status gets a visit of its own; these are past check-in or closed, while scheduled,
  // confirmed, arrived and checked_in are accepted in the tests above.
  for (const std::string status : {"in_progress", "ready_for_pickup", "completed", "cancelled", "no_show"}) {
    SCOPED_TRACE(status);
    EXPECT_EQ(refused(visit_in(status), Json::object()), "Only an arriving appointment can be checked in.");
  }
  // Leaving the input out is refused, unlike an empty object, which is a valid check-in without
  // observations.
  EXPECT_EQ(refusal("checkInAppointment", Json::array({visit})), "The check-in is required.");
  EXPECT_EQ(refused(testing::kUnknownId, Json::object()), "That appointment no longer exists.");
  EXPECT_EQ(status_of(visit), "scheduled");
  EXPECT_EQ(count("SELECT count(*) FROM appointment_check_ins"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM grooming_records"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);
}

TEST_F(CheckInTest, ThePreviousGroomIsThePetsLastCompletedGroomOfAnotherVisit) {
  const std::string visit = visit_in("scheduled");
  {
    auto connection = connect();
    const std::int64_t earlier = testing::insert_appointment_row(
        connection, {.client_id = client_row_, .pet_id = pet_row_, .status = "completed", .completed_at = 1});
    testing::insert_grooming_record(connection, {.appointment_id = earlier,
                                                 .pet_id = pet_row_,
                                                 .groomed_at = 1'000,
                                                 .completed_at = 2'000,
                                                 .haircut_style = "Teddy bear"});
    // This visit's own record, completed, is never its previous groom.
    testing::insert_grooming_record(connection, {.appointment_id = key_of("appointments", visit),
                                                 .pet_id = pet_row_,
                                                 .groomed_at = 5'000,
                                                 .completed_at = 6'000});
  }
  // This visit's own record was completed at 6'000, later than the other at 2'000, so taking the
  // latest completed groom without leaving this visit out would pick the wrong one, and one
  // without a haircut style.
  const Json result = check_in(visit, Json::object());
  EXPECT_EQ(result.at("previousGroom").at("haircutStyle"), "Teddy bear");
  EXPECT_EQ(result.at("activeWarnings"), Json::array());
}

}  // namespace
}  // namespace tolvane::repository
