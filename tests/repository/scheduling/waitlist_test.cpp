/*
 * Exercises the life of a waitlist entry: adding it, changing its status, listing it and booking a
 * visit from it. Requests are built by laying a test's changes over a small valid input, then sent
 * by operation name; SQL reads back the stored status, times and audit rows. The answers and the
 * table do not use the same word for a closed entry, which is stored as "cancelled", so both sides
 * are checked. Entry ages depend on the pinned clock, which some tests move before they add or
 * update an entry.
 */
#include "repository/scheduling/waitlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/appointment_book.h"
#include "support/json_keys.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

using tolvane::testing::keys_of;

using testing::kUnknownId;

class WaitlistTest : public testing::AppointmentBook {
 protected:
  // The smallest input that is accepted: client, pet and one service. A key in `changes` replaces
  // the one here or joins it, so a refusal can be put down to the changed keys.
  Json entry_input(const Json& changes) const {
    return changed({{"clientId", client_}, {"petId", pet_}, {"serviceIds", Json::array({bath_})}}, changes);
  }
  Json add(const Json& changes = Json::object()) {
    return call("addWaitlistEntry", Json::array({entry_input(changes)}));
  }
  std::string add_refused(const Json& changes) {
    return refusal("addWaitlistEntry", Json::array({entry_input(changes)}));
  }
  // Sends just the changed keys, with no base input laid under them, so fields left out stay as
  // stored.
  Json update(const std::string& id, const Json& changes) {
    return call("updateWaitlistEntry", Json::array({id, changes}));
  }
  // Books at 09:00 unless `changes` brings its own startsAt.
  Json book_entry(const std::string& id, const Json& changes = Json::object()) {
    return call("bookFromWaitlist", Json::array({changed({{"entryId", id}, {"startsAt", at("09:00")}}, changes)}));
  }
  // Starts at 14:00, away from the 09:00 of book_entry, so that the entry's state and not a taken
  // slot decides the refusal.
  std::string book_refused(const std::string& id) {
    return refusal("bookFromWaitlist", Json::array({{{"entryId", id}, {"startsAt", at("14:00")}}}));
  }
};

TEST_F(WaitlistTest, AnEntryKeepsItsWishesTrimmedAndEachOnce) {
  // Nails is named twice and before bath; the answer has each service once. Weekdays come back
  // sorted without the repeated 1, and the two dates, equal once trimmed, form an accepted range
  // of one day.
  const Json entry = add({{"serviceIds", {nails_, bath_, nails_}},
                          {"preferredGroomerId", groomer_},
                          {"preferredWeekdays", {6, 1, 1, 0}},
                          {"preferredStartTime", " 09:30 "},
                          {"preferredEndTime", "12:00"},
                          {"desiredFrom", " 2025-03-10"},
                          {"desiredUntil", "2025-03-10 "},
                          {"priority", 250},
                          {"notes", "  Any morning  "}});
  const std::string id = entry.at("id").get<std::string>();
  EXPECT_EQ(entry.at("serviceIds"), Json({bath_, nails_}));  // by the services' keys
  EXPECT_EQ(entry.at("preferredWeekdays"), Json({0, 1, 6}));
  EXPECT_EQ(entry.at("preferredStartTime"), "09:30");
  EXPECT_EQ(entry.at("desiredFrom"), "2025-03-10");
  EXPECT_EQ(entry.at("desiredUntil"), "2025-03-10");
  // Priority is brought into the range -100 to 100 and not refused: 250 becomes 100 here and -1000
  // becomes -100 below.
  EXPECT_EQ(entry.at("priority"), 100);
  EXPECT_EQ(entry.at("notes"), "Any morning");
  EXPECT_EQ(entry.at("status"), "waiting");
  EXPECT_EQ(entry.at("createdAt"), testing::kBookNowText);
  EXPECT_EQ(keys_of(entry),
            (std::vector<std::string>{"clientId", "createdAt", "desiredFrom", "desiredUntil", "id", "notes", "petId",
                                      "preferredEndTime", "preferredGroomerId", "preferredStartTime",
                                      "preferredWeekdays", "priority", "serviceIds", "status"}));
  EXPECT_EQ(text("SELECT action||'|'||summary||'|'||entity_type FROM audit_log WHERE entity_public_id=?1", id),
            "waitlist.created|Waitlist entry added|waitlist_entry");
  // The audit JSON starts with id, unlike the answer, whose keys are alphabetical and start with
  // clientId.
  EXPECT_EQ(keys_of(Json::parse(text("SELECT after_json FROM audit_log WHERE entity_public_id=?1", id))).front(), "id");

  // Blank texts count as not given: their keys are left out of the answer instead of being empty
  // or null. The weekdays differ, being an empty array when none are given.
  const Json bare = add({{"priority", -1000}, {"notes", "   "}, {"desiredUntil", "  "}, {"preferredEndTime", ""}});
  EXPECT_EQ(bare.at("priority"), -100);
  EXPECT_EQ(bare.at("preferredWeekdays"), Json::array());
  for (const char* absent : {"notes", "desiredUntil", "preferredEndTime", "preferredGroomerId"})
    EXPECT_FALSE(bare.contains(absent)) << absent;
  EXPECT_EQ(add().at("priority"), 0);
}

TEST_F(WaitlistTest, EntriesAreCheckedBeforeAnythingIsSaved) {
  auto connection = connect();
  // A pet of another client, inserted directly, for the case where client and pet exist but do not
  // belong together.
  const std::string strangers_pet = testing::public_id_of(
      connection, "pets", testing::insert_pet_row(connection, testing::insert_client_row(connection, "Bo")));
  const std::string retired = add_staff({.display_name = "Old", .status = "inactive"});
  execute("UPDATE services SET is_active=0 WHERE public_id=?1", nails_);
  // The cases that pair another fault with an unknown client expect the other fault's sentence,
  // which shows that services, weekdays and the date range are checked before the client is looked
  // up. A start date with a blank end counts as a range that ends too early. Equal start and end
  // times are refused, even when one has a blank to trim, although equal dates are allowed.
  const struct {
    Json changes;
    std::string sentence;
  } cases[] = {
      {{{"serviceIds", Json::array()}, {"clientId", kUnknownId}},
       "Choose at least one service for the waitlist entry."},
      {{{"preferredWeekdays", {0, 7}}, {"clientId", kUnknownId}}, "Choose valid weekdays."},
      {{{"desiredFrom", "2025-03-10"}, {"desiredUntil", "2025-03-01"}, {"clientId", kUnknownId}},
       "The waitlist date range ends before it begins."},
      {{{"desiredFrom", "2025-03-10"}, {"desiredUntil", " "}}, "The waitlist date range ends before it begins."},
      {{{"clientId", kUnknownId}}, "That client no longer exists."},
      {{{"petId", strangers_pet}},
       "The selected client and pet must both be active, and the pet must belong to that client."},
      {{{"preferredGroomerId", kUnknownId}}, "That staff no longer exists."},
      {{{"serviceIds", {bath_, nails_}}}, "Waitlist services must be active services."},
      {{{"preferredStartTime", "9:30"}}, "Enter times in HH:MM format."},
      {{{"preferredStartTime", "ab:cd"}}, "Enter times in HH:MM format."},
      {{{"preferredEndTime", "24:00"}}, "Enter times in HH:MM format."},
      {{{"preferredStartTime", "10:00"}, {"preferredEndTime", "09:00"}},
       "The preferred end time must be after the start time."},
      {{{"preferredStartTime", "10:00"}, {"preferredEndTime", " 10:00"}},
       "The preferred end time must be after the start time."},
      {{{"desiredFrom", "2025-02-30"}}, "Enter a valid date and time."},
      {{{"desiredUntil", "2025-3-1"}}, "Enter a valid date and time."},
  };
  for (const auto& [changes, sentence] : cases) EXPECT_EQ(add_refused(changes), sentence) << changes.dump();
  // The refusals above leave neither an entry nor an audit row behind.
  EXPECT_EQ(count("SELECT count(*) FROM waitlist_entries"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);

  // An inactive member of staff is accepted as preferred groomer, while an inactive service was
  // refused above. An end date without a start date is accepted as well.
  EXPECT_EQ(add({{"preferredGroomerId", retired}, {"desiredUntil", "2025-03-10"}}).at("preferredGroomerId"), retired);
  // Weekday 7 got the weekday sentence, but 256 fails while the request is decoded. Cut to eight
  // bits it would become 0, a valid weekday.
  EXPECT_EQ(
      refusal("addWaitlistEntry",
              Json::array(
                  {{{"clientId", client_}, {"petId", pet_}, {"serviceIds", {bath_}}, {"preferredWeekdays", {256}}}})),
      "Tolvane could not understand that request. Please try again.");
  EXPECT_EQ(refusal("addWaitlistEntry", Json::array({Json::array({client_, pet_})})),
            "Tolvane could not understand that request. Please try again.");
}

TEST_F(WaitlistTest, UpdatesMoveAmongWaitingContactedAndClosed) {
  const std::string id = add().at("id").get<std::string>();
  const auto contacted_at = [&] {
    return number("SELECT coalesce(contacted_at,-1) FROM waitlist_entries WHERE public_id=?1", id);
  };
  // The answer says "closed" where the table says "cancelled"; an update accepts both words.
  EXPECT_EQ(update(id, {{"status", "closed"}}).at("status"), "closed");
  EXPECT_EQ(text("SELECT status FROM waitlist_entries WHERE public_id=?1", id), "cancelled");
  set_now_unix_ms_for_testing(testing::kBookNow + 1000);
  EXPECT_EQ(update(id, {{"contacted", true}}).at("status"), "contacted");  // reopens a closed entry
  EXPECT_EQ(contacted_at(), testing::kBookNow + 1000);
  set_now_unix_ms_for_testing(testing::kBookNow + 2000);
  // `contacted` wins over the status sent with it. The entry already has a contact time, so that
  // stays at +1000 ms although the clock reads +2000.
  EXPECT_EQ(update(id, {{"status", "waiting"}, {"contacted", true}}).at("status"), "contacted");
  EXPECT_EQ(contacted_at(), testing::kBookNow + 1000);
  EXPECT_EQ(update(id, {{"status", "cancelled"}, {"notes", "  Moved away "}}).at("notes"), "Moved away");
  EXPECT_FALSE(update(id, {{"notes", " "}}).contains("notes"));

  set_now_unix_ms_for_testing(testing::kBookNow + 3000);
  // An update without changes leaves updated_at at +2000 ms but still writes an audit row, the
  // sixth after the five updates above.
  update(id, Json::object());
  EXPECT_EQ(number("SELECT updated_at FROM waitlist_entries WHERE public_id=?1", id), testing::kBookNow + 2000);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='waitlist.updated'"), 6);

  // The status word has to match exactly: neither capitals nor a leading blank are forgiven.
  for (const char* word : {"Waiting", " waiting", "expired", "done"})
    EXPECT_EQ(refusal("updateWaitlistEntry", Json::array({id, {{"status", word}}})), "Choose a valid waitlist status.");
  EXPECT_EQ(refusal("updateWaitlistEntry", Json::array({id, {{"status", "booked"}}})),
            "Book the waitlist entry through the booking flow instead.");
  EXPECT_EQ(refusal("updateWaitlistEntry", Json::array({kUnknownId, Json::object()})),
            "That waitlist entry no longer exists.");
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='waitlist.updated'"), 6);
}

TEST_F(WaitlistTest, TheListIsByStoredStatusThenPriorityThenAge) {
  // The clock is set before the entry is added, so its age comes from `at_ms` and not from the
  // order of the calls. `old_high` is added after `high` but is the older of the two.
  const auto added = [&](int priority, std::int64_t at_ms) {
    set_now_unix_ms_for_testing(at_ms);
    return add({{"priority", priority}}).at("id").get<std::string>();
  };
  const std::string low = added(1, 1'000);
  const std::string high = added(5, 2'000);
  const std::string old_high = added(5, 500);
  const std::string closed = added(9, 3'000);
  update(closed, {{"status", "closed"}});
  const std::string contacted = added(0, 4'000);
  update(contacted, {{"contacted", true}});

  const auto ids = [&](const Json& arguments) {
    std::vector<std::string> listed;
    for (const Json& entry : call("listWaitlistEntries", arguments))
      listed.push_back(entry.at("id").get<std::string>());
    return listed;
  };
  using Ids = std::vector<std::string>;
  // The stored words sort as cancelled, contacted, waiting. That puts `contacted` second in spite
  // of its priority 0; among the waiting, priority 5 comes before 1, and the entry from 500 ms
  // before the one from 2,000.
  EXPECT_EQ(ids(Json::array()), (Ids{closed, contacted, old_high, high, low}));
  EXPECT_EQ(ids(Json::array({"waiting"})), (Ids{old_high, high, low}));
  EXPECT_EQ(ids(Json::array({"cancelled"})), Ids{closed});
  // The filter compares with the stored word, so "closed" finds nothing where "cancelled" finds
  // the entry.
  EXPECT_EQ(ids(Json::array({"closed"})), Ids{});
}

TEST_F(WaitlistTest, BookingAnEntryUsesTheServiceDefaultsAndMarksItBooked) {
  const std::string id =
      add({{"serviceIds", {nails_, bath_}}, {"preferredGroomerId", groomer_}}).at("id").get<std::string>();
  // No times or prices are given beyond the start: the end, 75 minutes later, follows from the two
  // services. Bath comes first in the visit although nails was named first.
  const Json visit = book_entry(id);
  EXPECT_EQ(visit.at("source"), "waitlist");
  EXPECT_EQ(visit.at("notes"), "Booked from the waitlist");
  EXPECT_FALSE(visit.contains("groomerId"));  // the preferred groomer is not taken
  EXPECT_EQ(visit.at("endsAt"), "2025-03-03T10:15:00Z");
  EXPECT_EQ(visit.at("services").at(0).at("serviceName"), "Bath");
  EXPECT_EQ(visit.at("services").at(1).at("adjustedPriceCents"), 1500);
  EXPECT_EQ(text("SELECT w.status||'|'||a.public_id FROM waitlist_entries w JOIN appointments a ON "
                 "a.id=w.booked_appointment_id WHERE w.public_id=?1",
                 id),
            "booked|" + visit.at("id").get<std::string>());
  // The booking writes one appointment row to the audit log beside the waitlist's own.
  EXPECT_EQ(text("SELECT group_concat(action) FROM audit_log WHERE action NOT LIKE 'waitlist.%'"),
            "appointment.created");

  EXPECT_EQ(book_refused(id), "This waitlist entry is already booked.");
  // Putting the status back to waiting does not make a booked entry bookable again.
  update(id, {{"status", "waiting"}});
  EXPECT_EQ(book_refused(id), "This waitlist entry is already booked.");

  const std::string closed = add().at("id").get<std::string>();
  update(closed, {{"status", "closed"}});
  // A closed entry has its own refusal, different from that of a booked one.
  EXPECT_EQ(book_refused(closed), "That waitlist entry is no longer active.");

  // A booking the core refuses leaves the entry as it was.
  const std::string waiting = add().at("id").get<std::string>();
  book();  // Gina's 09:00 slot
  // The fixture's visit takes the groomer from 09:00, so 09:30 with the same groomer overlaps. The
  // same request with allowOverlap goes through below, which shows that the refusal left the entry
  // bookable.
  EXPECT_EQ(refusal("bookFromWaitlist",
                    Json::array({{{"entryId", waiting}, {"startsAt", at("09:30")}, {"groomerId", groomer_}}})),
            testing::kOverlapSentence);
  EXPECT_EQ(text("SELECT status FROM waitlist_entries WHERE public_id=?1", waiting), "waiting");
  EXPECT_EQ(
      book_entry(waiting, {{"startsAt", at("09:30")}, {"groomerId", groomer_}, {"allowOverlap", true}}).at("groomerId"),
      groomer_);
}

}  // namespace
}  // namespace tolvane::repository
