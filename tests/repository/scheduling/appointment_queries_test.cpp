/*
 * Runs listAppointments, getAppointment and findAppointmentConflicts by name with JSON arguments,
 * so argument checks and the messages of refused calls are covered along with the rows found.
 * Visits go into the tables through one helper that answers their public ids, and the list and
 * conflict tests compare those ids with the ids a query answers, so both membership and order
 * count. Starts are given in hours from one Monday at 10:00 UTC, which lets an expected list be
 * worked out by hand.
 */
#include "repository/scheduling/appointment_queries.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "repository/fixtures/appointment_book.h"

namespace tolvane::repository {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kMonday10 = testing::kVisitStartsAt + kHourMs;  // 2025-03-03T10:00:00Z
using testing::kUnknownId;

// Builds on the fixture's own client, pet and groomer. Tests add the visits they need, so each
// expected list or total accounts for every visit stored before the call.
class AppointmentQueriesTest : public testing::AppointmentBook {
 protected:
  // A visit of the fixture's pet (or another pet) starting `hours` after Monday 10:00; its public id.
  std::string visit(double hours, std::optional<std::int64_t> groomer, std::string status = "scheduled",
                    std::optional<std::int64_t> pet = std::nullopt) {
    auto connection = connect();
    // Hours may be fractional or negative: 0.5 gives 10:30 on Monday and -48 gives 10:00 on
    // Saturday 1 March.
    const auto starts_at = kMonday10 + static_cast<std::int64_t>(hours * kHourMs);
    const std::int64_t pet_row = pet.value_or(pet_row_);
    // The client is read from the pet's row so that the visit's client and pet belong together,
    // also when a test passes another pet.
    const std::int64_t client_row = number("SELECT client_id FROM pets WHERE id=" + std::to_string(pet_row));
    // Each visit lasts one hour. completed_at is set to the end whatever the status, so a test can
    // ask for "completed" without giving a stamp.
    return testing::public_id_of(connection, "appointments",
                                 testing::insert_appointment_row(connection, {.client_id = client_row,
                                                                              .pet_id = pet_row,
                                                                              .groomer_id = groomer,
                                                                              .starts_at = starts_at,
                                                                              .ends_at = starts_at + kHourMs,
                                                                              .status = std::move(status),
                                                                              .completed_at = starts_at + kHourMs}));
  }

  // Keeps the order of the answer, since the callers compare order too. An entry without an id
  // makes at() throw and fails the test.
  static std::vector<std::string> ids_of(const Json& appointments) {
    std::vector<std::string> ids;
    for (const Json& appointment : appointments) ids.push_back(appointment.at("id").get<std::string>());
    return ids;
  }

  Json list(const Json& options) { return call("listAppointments", Json::array({options})); }
  // Looks at one page only; without a pageSize that is up to 50 visits, more than any test here
  // stores.
  std::vector<std::string> listed(const Json& options) { return ids_of(list(options).at("items")); }

  Json conflicts(const std::string& start, const std::string& end, const Json& leave_out = nullptr,
                 const std::string& groomer = {}) {
    // An empty groomer stands for the fixture's groomer, and a null leave_out is still sent as the
    // fourth argument, meaning that no visit is left out.
    return call("findAppointmentConflicts", Json::array({groomer.empty() ? groomer_ : groomer, start, end, leave_out}));
  }
};

TEST_F(AppointmentQueriesTest, TheBookIsListedByStartThenGroomerWithNoGroomerFirstThenKey) {
  const std::string colleague = add_staff({.display_name = "Cal"});
  const auto colleague_row = number("SELECT id FROM staff WHERE public_id=?1", colleague);
  // The latest visit is stored first and the one without a groomer after two that have one, so the
  // order of insertion cannot pass for the expected order.
  const std::string later = visit(2, groomer_row_);
  const std::string second_groomer = visit(0, colleague_row);
  const std::string first_groomer = visit(0, groomer_row_);
  const std::string unassigned = visit(0, std::nullopt);
  // Shares start and groomer with first_groomer, which leaves the key as the tie-breaker. Its
  // cancelled status also shows that a list without a status filter keeps such visits.
  const std::string same_groomer_later_key = visit(0, groomer_row_, "cancelled");
  const std::vector<std::string> in_order = {unassigned, first_groomer, same_groomer_later_key, second_groomer, later};

  // No argument, a null and an empty object must all mean the same default page.
  for (const Json& arguments : {Json::array(), Json::array({nullptr}), Json::array({Json::object()})}) {
    const Json page = call("listAppointments", arguments);
    EXPECT_EQ(ids_of(page.at("items")), in_order);
    EXPECT_EQ(page.at("page"), 1);
    EXPECT_EQ(page.at("pageSize"), 50);
    EXPECT_EQ(page.at("total"), 5);
    EXPECT_EQ(page.at("totalPages"), 1);
  }
  // A page size of 0 is raised to 1, so page 2 holds the second of five visits and there are five
  // pages.
  const Json one = list({{"pageSize", 0}, {"page", 2}});
  EXPECT_EQ(ids_of(one.at("items")), std::vector<std::string>{first_groomer});
  EXPECT_EQ(one.at("totalPages"), 5);
  // Sizes above 200 are lowered to 200, and on the next line page 0 is read as page 1. Neither is
  // refused.
  EXPECT_EQ(list({{"pageSize", 500}}).at("pageSize"), 200);
  EXPECT_EQ(list({{"page", 0}}).at("page"), 1);
  // A window of the book, of every status or of some, pages through the same order.
  for (const Json& statuses : {Json(), Json{"scheduled", "cancelled"}}) {
    std::vector<std::string> paged;
    // Five visits in pages of two come as 2, 2 and 1. Joining the pages shows a visit that is
    // repeated or skipped at a page boundary.
    for (int page = 1; page <= 3; ++page) {
      Json options = {{"startsFrom", at("10:00")}, {"startsBefore", at("13:00")}, {"page", page}, {"pageSize", 2}};
      // For the null case the key is left out altogether, because an empty status list would match
      // nothing.
      if (!statuses.is_null()) options["statuses"] = statuses;
      for (std::string& id : listed(options)) paged.push_back(std::move(id));
    }
    EXPECT_EQ(paged, in_order) << statuses;
  }
  // Four scheduled visits fill two pages of two. Page 3 is empty, yet the total still counts all
  // four.
  const Json past_the_end = list({{"page", 3}, {"pageSize", 2}, {"statuses", {"scheduled"}}});
  EXPECT_TRUE(past_the_end.at("items").empty());
  EXPECT_EQ(past_the_end.at("total"), 4);
}

TEST_F(AppointmentQueriesTest, FiltersNarrowByStartClientPetGroomerAndStatus) {
  auto connection = connect();
  const auto other_client = testing::insert_client_row(connection, "Bo");
  const auto other_pet = testing::insert_pet_row(connection, other_client, "Kiki");
  const std::string other_client_id = testing::public_id_of(connection, "clients", other_client);
  const std::string other_pet_id = testing::public_id_of(connection, "pets", other_pet);
  // The four visits differ in start, groomer, status and pet, so each filter below drops a
  // different set.
  const std::string at_ten = visit(0, groomer_row_);
  const std::string at_eleven = visit(1, std::nullopt, "completed");
  const std::string at_noon = visit(2, groomer_row_, "no_show", other_pet);
  const std::string next_day = visit(24, groomer_row_, "cancelled");

  using Ids = std::vector<std::string>;
  // The window includes its start and excludes its end: the 10:00 visit is in and the 12:00 visit
  // is out.
  EXPECT_EQ(listed({{"startsFrom", at("10:00")}, {"startsBefore", at("12:00")}}), (Ids{at_ten, at_eleven}));
  EXPECT_EQ(listed({{"startsFrom", "2025-03-03T10:00:01Z"}}), (Ids{at_eleven, at_noon, next_day}));
  EXPECT_EQ(listed({{"startsBefore", at("10:00")}}), Ids{});
  // A window that ends before it starts is answered with an empty list, not refused.
  EXPECT_EQ(listed({{"startsFrom", at("12:00")}, {"startsBefore", at("10:00")}}), Ids{});
  EXPECT_EQ(listed({{"startsFrom", at("00:00")}, {"startsBefore", at("00:00", "2025-03-04")}, {"groomerId", groomer_}}),
            (Ids{at_ten, at_noon}));
  EXPECT_EQ(listed({{"clientId", other_client_id}}), Ids{at_noon});
  EXPECT_EQ(listed({{"petId", pet_}, {"statuses", {"scheduled", "cancelled"}}}), (Ids{at_ten, next_day}));
  // Filters are combined, so a pet together with a client who does not own it finds nothing.
  EXPECT_EQ(listed({{"petId", other_pet_id}, {"clientId", client_}}), Ids{});
  // An empty status list selects no status, unlike a missing one, which selects them all.
  EXPECT_EQ(list({{"statuses", Json::array()}}).at("total"), 0);
  EXPECT_EQ(listed({{"statuses", {"completed", "no_show"}}, {"startsFrom", at("11:00")}}), (Ids{at_eleven, at_noon}));

  // Status words are compared exactly; neither letter case nor a leading blank is forgiven.
  EXPECT_EQ(refusal("listAppointments", Json::array({{{"statuses", {"Scheduled"}}}})),
            "Choose a valid appointment status.");
  EXPECT_EQ(refusal("listAppointments", Json::array({{{"statuses", {" scheduled"}}}})),
            "Choose a valid appointment status.");
  EXPECT_EQ(refusal("listAppointments", Json::array({{{"startsFrom", "Monday"}}})), "Enter a valid date and time.");
  // An unknown groomer is refused instead of giving an empty list.
  EXPECT_EQ(refusal("listAppointments", Json::array({{{"groomerId", kUnknownId}}})), "That staff no longer exists.");
  EXPECT_EQ(refusal("listAppointments", Json::array({{{"statuses", "scheduled"}}})),
            "Tolvane could not understand that request. Please try again.");
}

TEST_F(AppointmentQueriesTest, SearchFindsVisitsByTheirPetOrClientWithinTheOtherFiltersAPageAtATime) {
  // A client and one pet; the pet's row id.
  const auto household = [&](const Json& client, const Json& pet) {
    Json input = client;
    input.update({{"address", {{"street", ""}, {"city", ""}, {"state", ""}, {"postalCode", ""}}},
                  {"preferredContactMethod", "sms"}});
    const Json owner = call("createClient", Json::array({input}));
    Json pet_input = pet;
    pet_input.update({{"clientId", owner.at("id")}, {"species", "dog"}, {"mixedBreed", false}, {"sex", "female"}});
    return number("SELECT id FROM pets WHERE public_id=?1",
                  call("createPet", Json::array({pet_input})).at("id").get<std::string>());
  };
  const auto zoe = household({{"firstName", "Ana"}, {"lastName", "Peña"}, {"primaryPhone", "(541) 555-0142"}},
                             {{"name", "Zoë"}, {"breed", "Shih Tzu"}});
  const auto tank = household({{"firstName", "Greta"},
                               {"lastName", "Olsen"},
                               {"primaryPhone", "+1 541 555 0199"},
                               {"email", "greta@example.com"}},
                              {{"name", "Tank"}, {"breed", "Boxer"}});
  const auto bo = household(
      {{"firstName", "Cy"}, {"lastName", "Lund"}, {"primaryPhone", "503-555-7788"}, {"alternatePhone", "541-555-0142"}},
      {{"name", "Bo"}, {"breed", "Poodle"}});
  const std::string zoe_at_ten = visit(0, groomer_row_, "scheduled", zoe);
  const std::string tank_at_eleven = visit(1, std::nullopt, "confirmed", tank);
  const std::string bo_at_noon = visit(2, groomer_row_, "cancelled", bo);
  visit(3, groomer_row_, "completed", tank);  // a status the window leaves out
  visit(48, groomer_row_, "scheduled", zoe);  // after the window
  visit(0.5, groomer_row_);                   // Rex of Ada Moss, found by none of the words below

  const Json window = {{"startsFrom", at("00:00")},
                       {"startsBefore", at("00:00", "2025-03-04")},
                       {"statuses", {"scheduled", "confirmed", "cancelled"}}};
  // Works on a copy of the window, so one search text does not carry over into the next.
  const auto found = [&](const std::string& text) {
    Json options = window;
    options["search"] = text;
    return listed(options);
  };
  using Ids = std::vector<std::string>;
  // Accents are ignored: "zoe" finds Zoë, and "pena" below finds Peña.
  EXPECT_EQ(found("zoe"), Ids{zoe_at_ten});
  // Each word may match a different field, here the pet's breed and the client's last name, in any
  // letter case.
  EXPECT_EQ(found("SHIH pena"), Ids{zoe_at_ten});
  EXPECT_EQ(found("greta boxer"), Ids{tank_at_eleven});
  EXPECT_EQ(found("example.com"), Ids{tank_at_eleven});
  // Phones are compared by their digits, so 54155501 is found in 5415550142, inside 15415550199
  // and in the alternate phone of the third client.
  EXPECT_EQ(found("(541) 555-01"), (Ids{zoe_at_ten, tank_at_eleven, bo_at_noon}));
  EXPECT_EQ(found("1-541-555-0199"), Ids{tank_at_eleven});
  // Both pieces must occur in the digits: 5415550142 has 5415 and 0142, while 15415550199 lacks
  // 0142.
  EXPECT_EQ(found("5415 0142"), (Ids{zoe_at_ten, bo_at_noon}));  // a number typed in pieces
  EXPECT_EQ(found("poodle lund"), Ids{bo_at_noon});
  // One word without a match is enough to drop a visit, even though "tank" alone would find one.
  EXPECT_EQ(found("tank zebra"), Ids{});
  // Text with no letters or digits does not filter at all, so the window's four visits come back,
  // the 10:30 one included.
  EXPECT_EQ(found(" -- ").size(), 4U);

  Json paged = window;
  // Three visits match 541, so the second page of two holds the last one. The totals count
  // matches, not the whole window.
  paged.update({{"search", "541"}, {"pageSize", 2}, {"page", 2}});
  const Json second = list(paged);
  EXPECT_EQ(ids_of(second.at("items")), Ids{bo_at_noon});
  EXPECT_EQ(second.at("total"), 3);
  EXPECT_EQ(second.at("totalPages"), 2);
  paged["page"] = 3;
  EXPECT_EQ(list(paged).at("total"), 3);

  // One character over the limit of 160.
  EXPECT_EQ(refusal("listAppointments", Json::array({{{"search", std::string(161, 'a')}}})),
            "Search text must be 160 characters or fewer.");
}

TEST_F(AppointmentQueriesTest, GetAppointmentAnswersTheRecordOrNull) {
  const std::string id = visit(0, groomer_row_);
  EXPECT_EQ(call("getAppointment", Json::array({id})).at("groomerId"), groomer_);
  // An unknown id is answered with null here, where the list filters refuse one; only a missing
  // argument is refused.
  EXPECT_TRUE(call("getAppointment", Json::array({kUnknownId})).is_null());
  EXPECT_EQ(refusal("getAppointment", Json::array()), "The appointment id is required.");
}

TEST_F(AppointmentQueriesTest, ConflictsAreTheGroomersLiveVisitsOverlappingTheInterval) {
  const std::string ten = visit(0, groomer_row_);                                // 10:00-11:00
  const std::string half_past_eleven = visit(1.5, groomer_row_, "in_progress");  // 11:30-12:30
  visit(0, groomer_row_, "cancelled");
  visit(0, groomer_row_, "completed");
  visit(0, std::nullopt);
  // Moves the end of Saturday's visit by 72 hours, so it runs from 1 March 10:00 to 4 March 11:00.
  // It overlaps Monday although it starts two days earlier, which a search limited to starts near
  // the interval would miss.
  execute("UPDATE appointments SET ends_at=ends_at+72*3600000 WHERE public_id=?1", visit(-48, groomer_row_));
  // A closure of the whole shop that spans every interval asked for below; the answers show that
  // blocks are not reported as appointment conflicts.
  execute(
      "INSERT INTO schedule_blocks (staff_id,block_type,title,starts_at,ends_at,timezone) "
      "VALUES (NULL,'shop_closure','Closed',0,4102444800000,'UTC')");

  using Ids = std::vector<std::string>;
  // The other visits last one hour, so a length above 24 hours picks out the stretched one.
  const std::string long_visit = text("SELECT public_id FROM appointments WHERE ends_at-starts_at>86400000");
  EXPECT_EQ(ids_of(conflicts(at("10:30"), at("12:00"))), (Ids{long_visit, ten, half_past_eleven}));
  EXPECT_EQ(ids_of(conflicts(at("09:00"), at("10:01"))), (Ids{long_visit, ten}));
  // The first visit ends at 11:00 and the next begins at 11:30. Touching at an edge is no overlap,
  // so just the long visit remains.
  EXPECT_EQ(ids_of(conflicts(at("11:00"), at("11:30"))), Ids{long_visit});
  // Starts at the very moment the long visit ends.
  EXPECT_EQ(ids_of(conflicts(at("11:00", "2025-03-04"), at("12:00", "2025-03-04"))), Ids{});
  // The visit named as the fourth argument is left out, as when it is being moved and must not
  // conflict with itself.
  EXPECT_EQ(ids_of(conflicts(at("09:00"), at("13:00"), ten)), (Ids{long_visit, half_past_eleven}));

  // Staff who are inactive and have no roles can still be asked about; the answer is an empty
  // list.
  const std::string retired = add_staff({.display_name = "Old", .status = "inactive", .roles = {}});
  EXPECT_TRUE(conflicts(at("09:00"), at("13:00"), nullptr, retired).empty());
  // The groomer is unknown here too, so this message shows that the interval is checked before the
  // groomer is looked up.
  EXPECT_EQ(refusal("findAppointmentConflicts", Json::array({kUnknownId, at("10:00"), at("10:00")})),
            "Appointment end time must be after its start time.");
  EXPECT_EQ(refusal("findAppointmentConflicts", Json::array({kUnknownId, at("10:00"), at("11:00")})),
            "That staff no longer exists.");
  EXPECT_EQ(refusal("findAppointmentConflicts", Json::array({groomer_, at("10:00"), at("11:00"), kUnknownId})),
            "That appointment no longer exists.");
  EXPECT_EQ(refusal("findAppointmentConflicts", Json::array({groomer_, at("10:00")})), "The end time is required.");
}

}  // namespace
}  // namespace tolvane::repository
