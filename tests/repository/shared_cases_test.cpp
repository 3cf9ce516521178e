// The native column of the cases the page's demo repository and the native
// repository share (tests/shared_cases/repository_cases.json); the page's
// Vitest suite runs the demo column of the same table.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "repository/clients/phones.h"
#include "repository/core/time.h"
#include "repository/fixtures/import_shop.h"
#include "repository/fixtures/visit_desk.h"
#include "repository/visits/checkout_totals.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

// Reads and parses the whole table file on each call; the path comes from a macro that the build
// has to define. Opening is not checked here: an unreadable file leaves the text empty, and the
// parse then throws, as at() does for an unknown table. The group is returned as a copy because
// the parsed document ends with this function.
Json shared_group(std::string_view table) {
  std::ifstream file(TOLVANE_SHARED_CASES_FILE);
  std::stringstream text;
  text << file.rdbuf();
  return Json::parse(text.str()).at(table);
}

// Returns a value so that a range-for can run over the call directly. Looping over
// shared_group(...).at("cases") instead would refer into a temporary that, before C++23, is gone
// when the loop starts.
Json shared_cases(std::string_view table) { return shared_group(table).at("cases"); }

// Refers into `test`, so the case has to outlive the result. The shape depends on the table: a
// number, a word or sentence, a list or an object.
const Json& native(const Json& test) { return test.at("expected").at("native"); }

// The address of the clients created below, whose cases are about other fields. RecordTexts
// overwrites the street in its own copy.
const Json kBlankAddress = {{"street", ""}, {"city", ""}, {"state", ""}, {"postalCode", ""}};

class SharedCasesTest : public testing::VisitDesk {
 protected:
  // The staff member a case names: "groomer" (Gina), "otherGroomer" (added on
  // first use), else none (null).
  Json staff_of(const Json& holder) {
    // Comparing the Json with a text is false for null, so a case that names nobody falls through
    // to the null answer.
    if (holder == "groomer") return groomer_;
    if (holder != "otherGroomer") return Json();
    if (other_groomer_.empty()) other_groomer_ = add_staff({.display_name = "Otto"});
    return other_groomer_;
  }
  // The times go through as the table spells them. A holder that names nobody sends a null
  // staffId, which makes a block without a staff member.
  Json create_block(const Json& block, std::string_view title) {
    return call("createScheduleBlock", Json::array({{{"staffId", staff_of(block.at("holder"))},
                                                     {"blockType", block.at("blockType")},
                                                     {"title", title},
                                                     {"startsAt", block.at("startsAt")},
                                                     {"endsAt", block.at("endsAt")}}}));
  }
  // "Case Client" with these numbers, preferring texts; its public id.
  std::string create_case_client(const Json& primary_phone, const Json& alternate_phone = "") {
    // The numbers are taken as Json and passed on untouched. The id at the end is converted to a
    // string implicitly, which throws if it is not a text.
    return call("createClient", Json::array({{{"firstName", "Case"},
                                              {"lastName", "Client"},
                                              {"primaryPhone", primary_phone},
                                              {"alternatePhone", alternate_phone},
                                              {"address", kBlankAddress},
                                              {"preferredContactMethod", "sms"}}}))
        .at("id");
  }
  // Stays empty until staff_of first needs it. gtest builds a new fixture for each test, so the id
  // is shared by the cases of one test but not between tests.
  std::string other_groomer_;
};

TEST_F(SharedCasesTest, TaxRounding) {
  for (const Json& test : shared_cases("taxRounding")) {
    SCOPED_TRACE(test.dump());
    // Calls the calculation directly, without a database. The rate is in hundredths of a percent:
    // 1000 cents at 825 basis points come to 82.5 cents, which has to be rounded to whole cents.
    const auto tax = sales_tax_cents(test.at("amountCents"), test.at("rateBasisPoints"));
    // The result is dereferenced on the next line, so an error has to stop here. ASSERT ends the
    // whole test, leaving the later cases unrun.
    ASSERT_TRUE(tax) << repository_error_display(tax.error());
    EXPECT_EQ(*tax, native(test).get<std::int64_t>());
  }
}

TEST_F(SharedCasesTest, CheckoutTotals) {
  for (const Json& test : shared_cases("checkoutTotals")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    // The rate is a shop setting and would carry over from the case before, so it is set anew each
    // time.
    set_tax_rate(test.at("taxRateBasisPoints"));
    std::vector<testing::AppointmentLineRow> lines;
    // Original and adjusted price are the same, so no line carries a price adjustment and
    // discounts can come from the charges alone.
    for (const Json& line : test.at("serviceLines"))
      lines.push_back({.quantity = line.at("quantity"),
                       .original_unit_price_minor = line.at("priceCents"),
                       .adjusted_unit_price_minor = line.at("priceCents"),
                       .taxable = line.at("taxable")});
    // The visit is placed in the status from which it is checked out, without walking it through
    // the earlier ones.
    const std::string visit = visit_in("ready_for_pickup", lines);
    // Pays exactly the total the table expects, so neither change nor an open balance is involved
    // when the totals agree.
    const Json sale = call(
        "completeCheckout",
        Json::array(
            {{{"appointmentId", visit},
              {"charges", test.at("charges")},
              {"tipCents", test.at("tipCents")},
              {"payments", Json::array({{{"method", "cash"}, {"amountCents", native(test).at("totalCents")}}})}}}));
    // Copies just the five totals, since the sale has other fields the table does not list. A
    // total absent from the sale becomes null, and so shows up as a difference instead of
    // throwing.
    Json totals = Json::object();
    for (const char* key : {"subtotalCents", "discountCents", "taxCents", "tipCents", "totalCents"})
      totals[key] = sale.value(key, Json());
    EXPECT_EQ(totals, native(test));
  }
}

TEST_F(SharedCasesTest, PaymentReferences) {
  // Held in full because the table says just "refused": a refusal for another reason has to remain
  // distinguishable from this one.
  const std::string card_data_sentence =
      "Do not enter card numbers, CVVs, or other sensitive payment credentials. Use only a provider receipt or token "
      "reference.";
  // With no tax and an untaxed line of 1000 cents, the payment of 1000 covers the visit exactly,
  // which leaves the reference as the thing that can be refused.
  set_tax_rate(0);
  for (const Json& test : shared_cases("paymentReferences")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    // A visit of its own for each case, as an accepted payment completes the checkout of the one
    // it was made for.
    const std::string visit = visit_in("ready_for_pickup", {{.adjusted_unit_price_minor = 1000, .taxable = false}});
    const Json payment = {{"method", "credit_card"}, {"amountCents", 1000}, {"reference", test.at("reference")}};
    // Dispatched directly because a refusal is one of the outcomes here, so the error has to be at
    // hand as a value.
    auto sale = dispatch_repository_operation(
        context_, "completeCheckout",
        Json::array({{{"appointmentId", visit}, {"charges", Json::array()}, {"payments", Json::array({payment})}}}));
    std::string outcome = "accepted";
    if (!sale) {
      const std::string sentence = repository_error_user_message(sale.error());
      // An unexpected sentence becomes the outcome itself, so a failing case prints what was
      // really answered.
      outcome = sentence == card_data_sentence ? "refused" : sentence;
    }
    EXPECT_EQ(outcome, native(test).get<std::string>());
  }
}

TEST_F(SharedCasesTest, Overlaps) {
  const std::string other_groomer = add_staff({.display_name = "Otto"});
  for (const Json& test : shared_cases("overlaps")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    // Leaves one existing visit per case, so conflicts cannot come from an earlier case. The
    // history goes first because its rows belong to the appointments.
    execute("DELETE FROM appointment_status_history");
    execute("DELETE FROM appointments");
    const Json& existing = test.at("existing");
    const std::string status = existing.at("status");
    std::string visit;
    {
      // The inner block closes this connection before the operation below runs on the same
      // database.
      auto connection = connect();
      // Inserting the row directly allows any status the table names, without the moves that lead
      // to it. A completed visit gets a completion time, here an arbitrary 1 ms, and the others
      // get none. The table's times have to be valid, as the parse results are dereferenced
      // unchecked.
      const std::int64_t row = testing::insert_appointment_row(
          connection,
          {.client_id = client_row_,
           .pet_id = pet_row_,
           .groomer_id = existing.at("sameGroomer").get<bool>() ? groomer_row_ : key_of("staff", other_groomer),
           .starts_at = *parse_rfc3339_ms(existing.at("startsAt").get<std::string>()),
           .ends_at = *parse_rfc3339_ms(existing.at("endsAt").get<std::string>()),
           .status = status,
           .completed_at = status == "completed" ? std::optional<std::int64_t>(1) : std::nullopt});
      visit = testing::public_id_of(connection, "appointments", row);
    }
    const Json& candidate = test.at("candidate");
    // The question is put for the fixture's groomer throughout; the existing visit may belong to
    // someone else. The last argument is the visit to leave out, as when a visit is moved and must
    // not conflict with itself, or null for none.
    const Json conflicts = call("findAppointmentConflicts",
                                Json::array({groomer_, candidate.at("startsAt"), candidate.at("endsAt"),
                                             candidate.at("leaveOutExisting").get<bool>() ? Json(visit) : Json()}));
    EXPECT_EQ(conflicts.empty() ? "free" : "conflict", native(test).get<std::string>());
  }
}

TEST_F(SharedCasesTest, BlockListing) {
  const Json listing = shared_group("blockListing");
  // The blocks are created once for all cases, because the cases merely list them.
  for (const Json& block : listing.at("blocks")) create_block(block, block.at("title").get<std::string>());
  for (const Json& test : listing.at("cases")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    Json arguments = Json::array({test.at("from"), test.at("to")});
    // A case without a staff member sends two arguments, not a null third one.
    if (const Json staff = staff_of(test.at("staff")); !staff.is_null()) arguments.push_back(staff);
    Json titles = Json::array();
    for (const Json& block : call("listScheduleBlocks", arguments)) titles.push_back(block.at("title"));
    // The titles are compared in the order listed, so the table fixes the order as well as the
    // selection.
    EXPECT_EQ(titles, native(test));
  }
}

TEST_F(SharedCasesTest, BlockBookings) {
  for (const Json& test : shared_cases("blockBookings")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    const std::string block = create_block(test.at("block"), "Case").at("id");
    const Json& candidate = test.at("candidate");
    // Booking takes a length and not an end, so the table's two times are turned into minutes:
    // 09:00 to 09:45 is 2,700,000 ms, and divided by 60,000 that is 45. The division drops a part
    // of a minute.
    const std::int64_t minutes = (*parse_rfc3339_ms(candidate.at("endsAt").get<std::string>()) -
                                  *parse_rfc3339_ms(candidate.at("startsAt").get<std::string>())) /
                                 60'000;
    // The rest of the request comes from the fixture's valid booking, so the block and
    // allowOverlap are what differs between cases.
    auto booked =
        dispatch_repository_operation(context_, "bookAppointment",
                                      Json::array({booking({{"startsAt", candidate.at("startsAt")},
                                                            {"durationMinutes", minutes},
                                                            {"allowOverlap", candidate.at("allowOverlap")}})}));
    std::string outcome = "booked";
    if (!booked) {
      const std::string sentence = repository_error_user_message(booked.error());
      // The overlap sentence is shortened to the table's "refused"; another sentence is kept whole
      // and so fails the comparison readably.
      outcome = sentence == testing::kOverlapSentence ? "refused" : sentence;
    } else {  // a cancelled visit holds no slot for the next case
      call("transitionAppointment", Json::array({booked->at("id"), {{"status", "cancelled"}, {"reason", "Case"}}}));
    }
    // Removed whether or not the booking succeeded, since a block left in place would stand in the
    // way of the next case.
    call("deleteScheduleBlock", Json::array({block}));
    EXPECT_EQ(outcome, native(test).get<std::string>());
  }
}

TEST_F(SharedCasesTest, VisitPrices) {
  for (const Json& test : shared_cases("visitPrices")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    Json services = Json::array();
    // Every line repeats the service of the fixture's booking. The override replaces its price, so
    // the table's quantity and price decide the amount, and a reason goes with the override.
    for (const Json& line : test.at("lines"))
      services.push_back({{"serviceId", booking().at("services").at(0).at("serviceId")},
                          {"quantity", line.at("quantity")},
                          {"priceOverrideCents", line.at("priceCents")},
                          {"adjustmentReason", "Case"}});
    auto booked =
        dispatch_repository_operation(context_, "bookAppointment", Json::array({booking({{"services", services}})}));
    // Refusals are not shortened in this table: the expected value is either "booked" or the full
    // sentence shown to the user.
    std::string outcome = "booked";
    if (!booked) {
      outcome = repository_error_user_message(booked.error());
    } else {  // a cancelled visit holds no slot for the next case
      call("transitionAppointment", Json::array({booked->at("id"), {{"status", "cancelled"}, {"reason", "Case"}}}));
    }
    EXPECT_EQ(outcome, native(test).get<std::string>());
  }
}

TEST_F(SharedCasesTest, RecordTexts) {
  for (const Json& test : shared_cases("recordTexts")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    std::string text;
    // Builds long texts without spelling them out in the table: "ab" with a repeat of 3 gives
    // "ababab". Without a repeat the text is used once, and a repeat of 0 gives an empty text.
    for (int copies = test.value("repeat", 1); copies > 0; --copies) text += test.at("text").get<std::string>();
    // A client whose other fields are filled in plausibly, so that the one text put in below
    // decides the answer.
    Json client = {{"firstName", "Case"},  {"lastName", "Client"},     {"primaryPhone", "(541) 555-0001"},
                   {"alternatePhone", ""}, {"address", kBlankAddress}, {"preferredContactMethod", "phone"}};
    const std::string field = test.at("field");
    // The street is the one nested field a case can name. Another dotted name would be added as a
    // top-level key of that spelling and not reach the address.
    if (field == "address.street")
      client["address"]["street"] = text;
    else
      client[field] = text;
    auto created = dispatch_repository_operation(context_, "createClient", Json::array({client}));
    EXPECT_EQ(created ? "created" : repository_error_user_message(created.error()), native(test).get<std::string>());
  }
}

TEST_F(SharedCasesTest, StatusMoves) {
  for (const Json& test : shared_cases("statusMoves")) {
    const std::string from = test.at("from");
    const std::string to = test.at("to");
    SCOPED_TRACE(from + " to " + to);
    // Creates the visit already in the starting status, so that one move is made per case and its
    // outcome does not rest on earlier moves.
    const std::string visit = visit_in(from);
    // The reason is sent for every move, whether or not the move needs one, so that a lack of it
    // cannot be what refuses.
    auto moved = dispatch_repository_operation(context_, "transitionAppointment",
                                               Json::array({visit, {{"status", to}, {"reason", "Shared case"}}}));
    std::string outcome;
    if (moved) {
      // A move may succeed and yet answer with another status than the one asked for; "answered
      // ..." keeps that apart from "allowed".
      outcome = moved->at("status") == to ? "allowed" : "answered " + moved->at("status").get<std::string>();
    } else {
      const std::string sentence = repository_error_user_message(moved.error());
      // Rebuilds the refusal from the table's status words, with blanks for underscores:
      // ready_for_pickup to scheduled reads "An appointment cannot move from ready for pickup to
      // scheduled." A refusal in other words is reported as it stands.
      std::string words = "An appointment cannot move from " + from + " to " + to + ".";
      for (char& c : words)
        if (c == '_') c = ' ';
      outcome = sentence == words ? "refused" : sentence;
    }
    EXPECT_EQ(outcome, native(test).get<std::string>());
  }
}

TEST_F(SharedCasesTest, PetSearch) {
  const Json group = shared_group("petSearch");
  std::map<std::string, std::string> labels;  // pet id -> "Name Lastname"
  // The households are created once; the cases search them without changing anything.
  for (const Json& household : group.at("households")) {
    const std::string owner = call("createClient", Json::array({{{"firstName", household.at("firstName")},
                                                                 {"lastName", household.at("lastName")},
                                                                 {"primaryPhone", household.at("phone")},
                                                                 {"email", household.at("email")},
                                                                 {"address", kBlankAddress},
                                                                 {"preferredContactMethod", "sms"}}}))
                                  .at("id");
    for (const Json& pet : household.at("pets")) {
      const std::string id = call("createPet", Json::array({{{"clientId", owner},
                                                             {"name", pet.at("name")},
                                                             {"species", "dog"},
                                                             {"breed", pet.at("breed")},
                                                             {"mixedBreed", false},
                                                             {"sex", "unknown"}}}))
                                 .at("id");
      // The owner's last name tells apart pets of the same name in different households.
      labels[id] = pet.at("name").get<std::string>() + " " + household.at("lastName").get<std::string>();
    }
  }
  for (const Json& test : group.at("cases")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    std::vector<std::string> found;
    // Asks for up to 100 pets so that a smaller default page does not cut off matches.
    const Json page = call("searchPets", Json::array({test.at("text"), {{"pageSize", 100}}}));
    // Pets that are not in `labels`, such as the fixture's own, are passed over, so the table need
    // not know about them.
    for (const Json& pet : page.at("items"))
      if (const auto label = labels.find(pet.at("id")); label != labels.end()) found.push_back(label->second);
    // The order of the hits is not under test here. The table therefore has to give its expected
    // labels in sorted order.
    std::ranges::sort(found);
    EXPECT_EQ(Json(found), native(test));
  }
}

TEST_F(SharedCasesTest, StaffOrder) {
  for (const Json& test : shared_cases("staffOrder")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    std::vector<std::string> members;
    for (const Json& member : test.at("members")) {
      members.push_back(member.at("displayName"));
      // Added in the table's order, which lets a case tell the listing order from the order of
      // creation.
      add_staff({.display_name = members.back(), .status = member.at("active").get<bool>() ? "active" : "inactive"});
    }
    // Members of earlier cases and the fixture's groomer are still on the staff, so the list is
    // narrowed to this case's names. A display name used again in a later case would be listed
    // twice.
    Json listed = Json::array();
    for (const Json& member : call("listStaff", Json::array()))
      if (std::find(members.begin(), members.end(), member.at("displayName")) != members.end())
        listed.push_back(member.at("displayName"));
    EXPECT_EQ(listed, native(test));
  }
}

TEST_F(SharedCasesTest, StaffLogin) {
  for (const Json& test : shared_cases("staffLogin")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    // Every case starts with staff login off and only its own members active.
    execute("UPDATE staff SET status='inactive'");
    // Members of earlier cases remain as inactive rows without credentials, and removing the
    // setting's row returns login to its unset state.
    execute("DELETE FROM staff_credentials");
    execute("DELETE FROM settings WHERE key='security.login_enabled'");
    std::map<std::string, std::string> ids;
    int next_pin = 4821;  // each member's PIN differs: two active members may not share one
    // The starting state is built in steps: members are created and given their credentials, then
    // some are deactivated, and login is required last. The preparation up to that point thus runs
    // with login off, and the change under test is the first to meet it switched on.
    for (const Json& member : test.at("members")) {
      const std::string id =
          call("createStaff", Json::array({{{"firstName", member.at("name")}, {"role", member.at("role")}}})).at("id");
      ids[member.at("name")] = id;
      // The PIN moves on only when one is given out: the first such member gets 4821, the next
      // 4822. A member whose credential is neither "pin" nor "password" stays without one.
      if (member.at("credential") == "pin") call("setStaffPin", Json::array({id, std::to_string(next_pin++)}));
      if (member.at("credential") == "password") call("setStaffPassword", Json::array({id, "groom-room-key"}));
    }
    for (const Json& member : test.at("members"))
      if (!member.at("active").get<bool>()) call("setStaffActive", Json::array({ids.at(member.at("name")), false}));
    // Serves both as the last step of the preparation and as the "requireLogin" change itself.
    const Json require_login = Json::array({{{"loginEnabled", true}}});
    if (test.at("loginRequired").get<bool>()) call("updateShopSettings", require_login);

    const Json& change = test.at("change");
    const std::string action = change.at("action");
    // Called on the spot so that the different operations yield one result to compare.
    // "requireLogin" returns before the member is looked up, so that change need not name one. An
    // action that is neither this nor "deactivate" is taken as a change of role to groomer.
    const auto changed = [&] {
      if (action == "requireLogin") return dispatch_repository_operation(context_, "updateShopSettings", require_login);
      const std::string member = ids.at(change.at("member"));
      if (action == "deactivate")
        return dispatch_repository_operation(context_, "setStaffActive", Json::array({member, false}));
      return dispatch_repository_operation(context_, "updateStaff", Json::array({member, {{"role", "groomer"}}}));
    }();
    // The table holds the whole refusal sentence, so the reason is checked along with the refusal.
    EXPECT_EQ(changed ? "done" : repository_error_user_message(changed.error()), native(test).get<std::string>());
  }
}

TEST_F(SharedCasesTest, WaitlistOrder) {
  const Json order = shared_group("waitlistOrder");
  for (const Json& entry : order.at("entries")) {
    // Pinned to the entry's own creation time, so the ages come from the table and not from the
    // order in which it lists the entries.
    set_now_unix_ms_for_testing(*parse_rfc3339_ms(entry.at("createdAt").get<std::string>()));
    // The label travels in the notes, from where the listing below reads it back; the table thus
    // needs no generated ids.
    const Json added = call("addWaitlistEntry", Json::array({{{"clientId", client_},
                                                              {"petId", pet_},
                                                              {"serviceIds", Json::array({bath_})},
                                                              {"priority", entry.at("priority")},
                                                              {"notes", entry.at("label")}}}));
    // A new entry starts out waiting, so another status takes an update of its own.
    if (entry.at("status") != "waiting")
      call("updateWaitlistEntry", Json::array({added.at("id"), {{"status", entry.at("status")}}}));
  }
  // The entries leave the clock at the last creation time; listing happens at the fixture's usual
  // time instead.
  set_now_unix_ms_for_testing(testing::kBookNow);
  for (const Json& test : order.at("cases")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    Json labels = Json::array();
    // The status is passed on as the filter, and the labels are compared unsorted because their
    // order is the point of the table.
    for (const Json& entry : call("listWaitlistEntries", Json::array({test.at("status")})))
      labels.push_back(entry.at("notes"));
    EXPECT_EQ(labels, native(test));
  }
}

TEST_F(SharedCasesTest, WaitlistBookings) {
  for (const Json& test : shared_cases("waitlistBookings")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    // The preferred groomer is null when the case names none. An entry of its own per case keeps
    // an earlier booking from deciding this one.
    const Json entry =
        call("addWaitlistEntry", Json::array({{{"clientId", client_},
                                               {"petId", pet_},
                                               {"serviceIds", Json::array({bath_})},
                                               {"preferredGroomerId", staff_of(test.at("preferredGroomer"))}}}));
    // Brings the entry into the state the case starts from. A value other than "booked" or
    // "closed" leaves it waiting.
    const Json& before = test.at("before");
    if (before == "booked")
      call("bookFromWaitlist",
           Json::array(
               {{{"entryId", entry.at("id")}, {"startsAt", "2025-04-02T12:00:00.000Z"}, {"allowOverlap", true}}}));
    if (before == "closed") call("updateWaitlistEntry", Json::array({entry.at("id"), {{"status", "closed"}}}));
    // Visits from earlier cases stay in the book at this same time, so overlap is allowed here;
    // otherwise the second case could be refused for its slot and not for the state of its entry.
    auto booked = dispatch_repository_operation(context_, "bookFromWaitlist",
                                                Json::array({{{"entryId", entry.at("id")},
                                                              {"startsAt", "2025-04-02T09:00:00.000Z"},
                                                              {"groomerId", staff_of(test.at("groomer"))},
                                                              {"allowOverlap", true}}}));
    // Names whose visit it became, or the refusal. A visit without the groomerId key is "no
    // groomer", and one with an id other than the fixture groomer's is taken as "otherGroomer".
    std::string outcome;
    if (!booked)
      outcome = repository_error_user_message(booked.error());
    else if (!booked->contains("groomerId"))
      outcome = "no groomer";
    else
      outcome = booked->at("groomerId") == groomer_ ? "groomer" : "otherGroomer";
    EXPECT_EQ(outcome, native(test).get<std::string>());
  }
}

TEST_F(SharedCasesTest, CheckInPhones) {
  for (const Json& test : shared_cases("checkInPhones")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    // A client of its own for each case, so the phone list starts with this one number.
    const std::string client = create_case_client("(541) 555-0001");
    // The row helpers take the table's own key, while the operations use the public id, so both
    // are kept.
    const std::int64_t client_key = key_of("clients", client);
    auto connection = connect();
    const std::int64_t pet_key = testing::insert_pet_row(connection, client_key);
    // A scheduled visit inserted directly, with a pet of the same client, is what the check-in
    // starts from.
    const std::string visit =
        testing::public_id_of(connection, "appointments",
                              testing::insert_appointment_row(
                                  connection, {.client_id = client_key, .pet_id = pet_key, .status = "scheduled"}));
    // These numbers join the primary one already stored, so the expected list includes (541)
    // 555-0001 unless the check-in changes it.
    for (const Json& phone : test.at("onFile"))
      call("saveClientPhone", Json::array({{{"clientId", client},
                                            {"number", phone.at("number")},
                                            {"pickupNotifications", phone.at("pickupNotifications")}}}));
    call("checkInAppointment", Json::array({visit, {{"contactUpdates", test.at("contactUpdates")}}}));

    // Turns a row into "number|primary|pickup", leaving a word out but keeping its bar when the
    // flag is off: a plain number reads "number||". The primary number comes first, and the id
    // settles equal sort orders.
    auto listed = connection.prepare(
        "SELECT phone||'|'||iif(is_primary=1,'primary','')||'|'||iif(pickup_notifications=1,'pickup','') "
        "FROM client_phones WHERE client_id=?1 ORDER BY is_primary DESC,sort_order,id");
    listed.bind_int64(1, client_key);
    Json phones = Json::array();
    while (listed.step()) phones.push_back(listed.column_text(0));
    EXPECT_EQ(phones, native(test));
  }
}

TEST_F(SharedCasesTest, UnlistedPhones) {
  for (const Json& test : shared_cases("unlistedPhones")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    const std::string client = create_case_client(test.at("primaryPhone"), test.at("alternatePhone"));
    // The steps run in order on the same client, so a case can save a number and delete it again
    // later.
    for (const Json& step : test.at("steps")) {
      if (!step.contains("delete")) {
        // isPrimary is false unless the step says otherwise.
        call("saveClientPhone",
             Json::array(
                 {{{"clientId", client}, {"number", step.at("save")}, {"isPrimary", step.value("isPrimary", false)}}}));
        continue;
      }
      // Deleting takes the phone's id, so the number is looked up in the list first. It has to be
      // spelled as the list shows it, or nothing is deleted. The loop runs over an answer already
      // received, which the deletion does not disturb.
      for (const Json& phone : call("listClientPhones", Json::array({client})))
        if (phone.at("number") == step.at("delete")) call("deleteClientPhone", Json::array({phone.at("id")}));
    }

    // The queries build JSON inside SQLite, so that the two sides can be compared as values.
    const auto stored = [&](std::string_view sql) { return Json::parse(text(sql, client)); };
    const Json record = stored("SELECT json_array(primary_phone,alternate_phone) FROM clients WHERE public_id=?1");
    // Each digit twin belongs to the number beside it.
    EXPECT_EQ(
        stored("SELECT json_array(normalized_primary_phone,normalized_alternate_phone) FROM clients "
               "WHERE public_id=?1"),
        Json::array({normalize_phone(record[0].get<std::string>()), normalize_phone(record[1].get<std::string>())}));
    // The inner query puts the numbers in order before they are gathered into one array.
    const Json phones = stored(
        "SELECT json_group_array(phone) FROM (SELECT phone FROM client_phones WHERE client_id="
        "(SELECT id FROM clients WHERE public_id=?1) ORDER BY is_primary DESC,sort_order,id)");
    // The client's own two number columns and the phone list are stored apart, so a case states
    // both: a step that updates one but not the other shows up here.
    EXPECT_EQ((Json{{"record", record}, {"list", phones}}), native(test));
  }
}

TEST_F(SharedCasesTest, PhoneChecks) {
  for (const Json& test : shared_cases("phoneChecks")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    // A null success as a placeholder; both branches replace it.
    RepositoryResult<Json> answer = Json();
    // A case tests one of two ways in: a further number for an existing client, or the two numbers
    // given when a client is created. In the first, the client is made beforehand with a fixed
    // number, so the answer concerns the saved number.
    if (test.contains("save")) {
      answer = dispatch_repository_operation(
          context_, "saveClientPhone",
          Json::array({{{"clientId", create_case_client("(541) 555-0001")}, {"number", test.at("save")}}}));
    } else {
      answer = dispatch_repository_operation(context_, "createClient",
                                             Json::array({{{"firstName", "Case"},
                                                           {"lastName", "Client"},
                                                           {"primaryPhone", test.at("primaryPhone")},
                                                           {"alternatePhone", test.at("alternatePhone")},
                                                           {"address", kBlankAddress},
                                                           {"preferredContactMethod", "phone"}}}));
    }
    EXPECT_EQ(answer ? std::string("saved") : repository_error_user_message(answer.error()), native(test));
  }
}

TEST_F(SharedCasesTest, RecordSearch) {
  const Json group = shared_group("recordSearch");
  // Separate maps, because a case searches either clients or pets and the ids in its answer are of
  // that kind.
  std::map<std::string, std::string> last_names;  // by public id
  std::map<std::string, std::string> pet_names;
  for (const Json& client : group.at("clients")) {
    // The clients share one phone number, so a match on the phone cannot tell them apart; names
    // and pets do.
    const std::string id = call("createClient", Json::array({{{"firstName", client.at("firstName")},
                                                              {"lastName", client.at("lastName")},
                                                              {"primaryPhone", "(541) 555-0100"},
                                                              {"address", kBlankAddress},
                                                              {"preferredContactMethod", "phone"}}}))
                               .at("id");
    last_names[id] = client.at("lastName");
    const Json& pet = client.at("pet");
    const Json created = call("createPet", Json::array({{{"clientId", id},
                                                         {"name", pet.at("name")},
                                                         {"breed", pet.at("breed")},
                                                         {"species", "dog"},
                                                         {"mixedBreed", false},
                                                         {"sex", "female"}}}));
    pet_names[created.at("id")] = pet.at("name");
  }
  for (const Json& test : shared_cases("recordSearch")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    // Any value other than "clients" searches the pets.
    const bool clients = test.at("search") == "clients";
    const Json page = call(clients ? "searchClients" : "searchPets", Json::array({test.at("text")}));
    const auto& names = clients ? last_names : pet_names;
    std::vector<std::string> found;
    // Records without a name in the map, such as the fixture's own client and pet, are left out.
    for (const Json& item : page.at("items"))
      if (const auto named = names.find(item.at("id")); named != names.end()) found.push_back(named->second);
    // Sorted for the comparison, so the expected names have to be in byte order, with capitals
    // before small letters.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(Json(found), native(test));
  }
}

TEST_F(SharedCasesTest, VisitSearch) {
  const Json group = shared_group("visitSearch");
  const std::int64_t starts_at = *parse_rfc3339_ms(group.at("startsAt").get<std::string>());
  std::map<std::string, std::string> pet_names;  // by the visit's public id
  for (const Json& client : group.at("clients")) {
    // The other fields of the table's client go into the request as they are. The pet is taken out
    // because it is created by an operation of its own, once the client's id is known.
    Json input = client;
    input.erase("pet");
    input.update({{"address", kBlankAddress}, {"preferredContactMethod", "sms"}});
    const std::string client_id = call("createClient", Json::array({input})).at("id");
    Json pet = client.at("pet");
    pet.update({{"clientId", client_id}, {"species", "dog"}, {"mixedBreed", false}, {"sex", "female"}});
    const std::string pet_id = call("createPet", Json::array({pet})).at("id");
    auto connection = connect();
    // The number of visits stored so far sets the hour: the first starts at startsAt, the second
    // 3,600,000 ms later. With a length of 30 minutes the visits of the one groomer do not
    // overlap, and no two share a start.
    const auto visit_start = starts_at + static_cast<std::int64_t>(pet_names.size()) * 3'600'000;
    const std::int64_t row = testing::insert_appointment_row(connection, {.client_id = key_of("clients", client_id),
                                                                          .pet_id = key_of("pets", pet_id),
                                                                          .groomer_id = groomer_row_,
                                                                          .starts_at = visit_start,
                                                                          .ends_at = visit_start + 1'800'000});
    // This also moves the next visit on by an hour, as the map's size is the counter.
    pet_names[testing::public_id_of(connection, "appointments", row)] = pet.at("name");
  }
  // A window of 24 hours from the first visit, enough for 24 hourly starts; a 25th would begin
  // exactly at its end.
  const Json day = {{"startsFrom", group.at("startsAt")},
                    {"startsBefore", *format_rfc3339_ms(starts_at + 86'400'000)},
                    {"pageSize", 200}};
  for (const Json& test : group.at("cases")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    // A fresh copy for each case, so the window stays the same and just the search text changes.
    Json options = day;
    options["search"] = test.at("text");
    const Json page = call("listAppointments", Json::array({options}));
    std::vector<std::string> found;
    for (const Json& item : page.at("items"))
      if (const auto named = pet_names.find(item.at("id")); named != pet_names.end()) found.push_back(named->second);
    // Not sorted, unlike the other searches: the names have to come in the order in which the
    // visits are listed.
    EXPECT_EQ(Json(found), native(test));
  }
}

// The arguments of executeImport for the `rows` of a shared case, numbered from 2.
Json shared_import_request(std::string_view type, const Json& rows, std::int64_t backup_id) {
  Json numbered = Json::array();
  // rows[0] becomes source row 2 and rows[1] row 3, the numbers by which an answer refers to them.
  for (std::size_t i = 0; i < rows.size(); ++i) numbered.push_back({{"sourceRow", i + 2}, {"values", rows[i]}});
  // The argument list has one element, the request object, which HeldRecords below extends through
  // input[0].
  return Json::array({{{"entityType", type},
                       {"sourceFilename", "links.csv"},
                       {"sourceSha256", testing::kSourceSha256},
                       {"columns", Json::array()},
                       {"rows", numbered},
                       {"backupHistoryId", backup_id}}});
}

TEST_F(SharedCasesTest, ImportLinks) {
  const Json group = shared_group("importLinks");
  for (const Json& test : group.at("cases")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    // Each case brings the clients into a shop without clients: a customer ID belongs to one client.
    auto connection = connect();
    // Pets go first because they belong to clients. The fixture's own client and pet are removed
    // as well, so the links can lead only to imported clients.
    connection.exec("DELETE FROM pets; DELETE FROM clients");
    // The request has to name a backup, so a completed one is recorded for each case.
    const std::int64_t backup_id = testing::insert_backup_row(connection, "completed");
    call("executeImport", shared_import_request("clients", group.at("clients"), backup_id));
    // The highest pet id before the import, or 0 in an empty table, marks where this case's pets
    // begin.
    const std::string pets_before = text("SELECT coalesce(max(id),0) FROM pets");
    auto pets = dispatch_repository_operation(context_, "executeImport",
                                              shared_import_request("pets", test.at("pets"), backup_id));
    // Lists the new pets with their owner's first name in id order, for example "Rex:Ann Tom:Bo".
    // The bound id is a text, and the cast makes it a number again for the comparison. If the
    // import is refused, the sentence takes the place of the list.
    const std::string outcome = pets ? text(
                                           "SELECT group_concat(p.name||':'||c.first_name,' ') FROM (SELECT * FROM "
                                           "pets WHERE id>CAST(?1 AS INTEGER) ORDER BY id) p "
                                           "JOIN clients c ON c.id=p.client_id",
                                           pets_before)
                                     : repository_error_user_message(pets.error());
    EXPECT_EQ(outcome, native(test).get<std::string>());
  }
}

TEST_F(SharedCasesTest, HeldRecords) {
  const Json group = shared_group("heldRecords");
  // Each row whose record the shop already holds as "row: sentence", then the counts.
  const auto told = [](const Json& answer) {
    // Gives lines such as "3: sentence" and, last, "imported 1, skipped 2", where the second count
    // is the answer's `ignored`. The counts come last even when no record is held.
    Json lines = Json::array();
    for (const Json& held : answer.at("heldRecords"))
      lines.push_back(fmt::format("{}: {}", held.at("sourceRow").get<int>(), held.at("message").get<std::string>()));
    lines.push_back(
        fmt::format("imported {}, skipped {}", answer.at("imported").get<int>(), answer.at("ignored").get<int>()));
    return lines;
  };
  for (const Json& test : group.at("cases")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    auto connection = connect();
    connection.exec("DELETE FROM pets; DELETE FROM clients");
    const std::int64_t backup_id = testing::insert_backup_row(connection, "completed");
    // The clients have to be there before the pets, which are linked to them. Together they are
    // the records that the case's own rows then meet.
    call("executeImport", shared_import_request("clients", group.at("clients"), backup_id));
    call("executeImport", shared_import_request("pets", group.at("pets"), backup_id));
    // A case imports clients unless it names another type.
    Json input = shared_import_request(test.value("entityType", "clients"), test.at("rows"), backup_id);
    input[0]["existingRecords"] = test.at("existingRecords");
    // Sent only when the case has it, so that leaving the key out is covered too.
    if (test.contains("heldRowsToAdd")) input[0]["heldRowsToAdd"] = test.at("heldRowsToAdd");
    Json dry_run = input;
    dry_run[0]["dryRun"] = true;
    // The dry run comes first and has to tell the same as the real import after it. Had it saved
    // anything, the real run would find those rows already held and its lines would differ.
    EXPECT_EQ(told(call("executeImport", dry_run)), native(test));
    EXPECT_EQ(told(call("executeImport", input)), native(test));
  }
}

}  // namespace
}  // namespace tolvane::repository
