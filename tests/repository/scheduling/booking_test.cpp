/*
 * Checks bookAppointment from the request to the stored rows: what a booking writes, the order in
 * which it is refused, how length and price are derived, when a slot counts as taken and how its
 * source is stored. The tests send a default booking with a few fields changed, while occupy and
 * block put visits and absences into the calendar directly, without the booking checks. Results
 * are read from the returned visit and by SQL. Because accepted bookings hold their slots, later
 * requests in a test use other hours or another groomer, or free the slot first.
 */
#include "repository/scheduling/booking.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "repository/core/answer_json.h"
#include "repository/fixtures/appointment_book.h"
#include "repository/scheduling/visit_price_limit.h"

namespace tolvane::repository {
namespace {

using testing::kOverlapSentence;

// Times are stored as milliseconds since the Unix epoch, so an hour is 3,600 seconds times 1,000.
constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kMonday = 1'740'960'000'000;  // 2025-03-03T00:00:00Z

// Adds calendar setup to the shared appointment book: visits and blocks placed at chosen times,
// against which the overlap rule can be tried.
class BookingTest : public testing::AppointmentBook {
 protected:
  // An appointment row of the pet occupying [start, start + hours).
  void occupy(std::int64_t starts_at, std::optional<std::int64_t> groomer, std::string status = "scheduled",
              std::int64_t hours = 1) {
    // Inserting the row directly allows statuses and overlaps that a booking request could not
    // create. The fixture also brings one history row, which tests counting that table must
    // include.
    auto connection = connect();
    testing::insert_appointment_row(connection, {.client_id = client_row_,
                                                 .pet_id = pet_row_,
                                                 .groomer_id = groomer,
                                                 .starts_at = starts_at,
                                                 .ends_at = starts_at + hours * kHour,
                                                 .status = std::move(status),
                                                 .completed_at = starts_at + hours * kHour});
  }

  // Stores time during which staff cannot be booked. With no staff id the block applies to the
  // whole shop rather than to one person.
  void block(std::int64_t starts_at, std::optional<std::int64_t> staff, std::string_view type = "break",
             std::int64_t hours = 1) {
    auto connection = connect();
    connection
        .prepare(
            "INSERT INTO schedule_blocks (staff_id,block_type,title,starts_at,ends_at,timezone) "
            "VALUES (?1,?2,'Away',?3,?4,'UTC')")
        .bind_all(staff, type, starts_at, starts_at + hours * kHour)
        .run();
  }

  // Counts the whole table, so visits placed by occupy are included along with those that were
  // booked.
  std::int64_t booked_rows() const { return count("SELECT count(*) FROM appointments"); }
};

// Follows one booking with two lines into each table it touches: the visit, its service lines, the
// history and the audit log. Notes and the adjustment reason are sent with outer spaces to show
// that they are stored trimmed.
TEST_F(BookingTest, ABookingWritesTheVisitItsLinesItsFirstHistoryRowAndItsAuditRowTogether) {
  const Json visit = book({{"notes", "  Gentle with the ears  "},
                           {"services", Json::array({{{"serviceId", bath_}},
                                                     {{"serviceId", nails_},
                                                      {"quantity", 2},
                                                      {"priceOverrideCents", 1200},
                                                      {"adjustmentReason", " Loyal client "}}})}});
  const std::string id = visit.at("id").get<std::string>();
  EXPECT_EQ(visit.at("status"), "scheduled");
  EXPECT_EQ(visit.at("source"), "scheduled");
  EXPECT_EQ(visit.at("groomerId"), groomer_);
  EXPECT_EQ(visit.at("startsAt"), "2025-03-03T09:00:00Z");
  EXPECT_EQ(visit.at("endsAt"), "2025-03-03T10:15:00Z");  // 60 + 15 minutes: quantity does not lengthen a line
  EXPECT_EQ(visit.at("notes"), "Gentle with the ears");
  EXPECT_EQ(visit.at("createdAt"), testing::kBookNowText);
  // The answer keeps both prices of an adjusted line: 1500 from the service and 1200 from the
  // override, each per unit.
  const Json& nails = visit.at("services").at(1);
  EXPECT_EQ(visit.at("services").at(0).at("serviceName"), "Bath");
  EXPECT_EQ(nails.at("originalPriceCents"), 1500);
  EXPECT_EQ(nails.at("adjustedPriceCents"), 1200);
  EXPECT_EQ(nails.at("adjustmentReason"), "Loyal client");
  EXPECT_EQ(nails.at("quantity"), 2);

  // The expected price does count quantity, unlike the length: 4500 for the bath plus 2 times 1200
  // for the nails gives 6900.
  EXPECT_EQ(
      text("SELECT requested_services_summary||'|'||scheduled_date_local||'|'||timezone||'|'||"
           "appointment_kind||'|'||booking_source||'|'||expected_price_minor FROM appointments WHERE public_id=?1",
           id),
      "Bath, Nails|2025-03-03|UTC|scheduled|staff|6900");
  // Both lines take the groomer of the visit, and their sort order follows the request, starting
  // at 0.
  EXPECT_EQ(number("SELECT count(*) FROM appointment_services WHERE assigned_groomer_id=" +
                   std::to_string(groomer_row_) + " AND sort_order IN (0,1)"),
            2);
  // The query has no filter because this is the only visit in the test. A first history row has no
  // previous status, which reads here as "none".
  EXPECT_EQ(text("SELECT coalesce(previous_status,'none')||'|'||new_status||'|'||reason||'|'||changed_at "
                 "FROM appointment_status_history"),
            "none|scheduled|Appointment created|" + std::to_string(testing::kBookNow));
  EXPECT_EQ(text("SELECT action||'|'||summary||'|'||entity_type FROM audit_log WHERE entity_public_id=?1", id),
            "appointment.created|Appointment booked|appointment");
  // The audit snapshot must hold the same data as the answer given to the caller. Sorting its keys
  // takes their order out of the comparison.
  EXPECT_EQ(sorted_keys(Json::parse(text("SELECT after_json FROM audit_log WHERE entity_public_id=?1", id))), visit);
}

// Lists the refusals in the order in which the checks run. Several cases contain two faults, and
// the sentence returned shows which check came first.
TEST_F(BookingTest, TheChecksRunInOrderAndARefusedBookingLeavesNothingBehind) {
  auto connection = connect();
  const auto other_client = testing::insert_client_row(connection, "Bo");
  const std::string strangers_pet =
      testing::public_id_of(connection, "pets", testing::insert_pet_row(connection, other_client));
  // Roles decide who may take appointments: the receptionist is refused, while the owner is
  // accepted at the end of the test. The retired member is refused for being inactive.
  const std::string receptionist = add_staff({.display_name = "Rae", .roles = {"receptionist"}});
  const std::string retired = add_staff({.display_name = "Old", .status = "inactive"});
  const std::string owner = add_staff({.display_name = "Olive", .roles = {"owner_admin"}});
  connection.prepare("UPDATE services SET is_active=0 WHERE id=?1").bind_all(nails_row_).run();
  // At 750 minutes a single Spa is within the limit of 1,440, but two lines add up to 1,500. This
  // reaches the check on the total, which the check on each line cannot catch.
  connection.prepare("INSERT INTO services (name,default_duration_minutes,default_price_minor) VALUES ('Spa',750,1)")
      .run();
  const std::string spa = testing::public_id_of(connection, "services", connection.last_insert_rowid());
  // The default booking starts at 09:00 with this groomer, so the slot is taken for the cases that
  // keep that time. Their other faults are still reported, which places those checks before the
  // overlap check.
  occupy(kMonday + 9 * kHour, groomer_row_);
  const Json unknown = testing::kUnknownId;
  // A real series, so the request passes the check that it exists and fails only for lack of an
  // occurrence number.
  const Json series =
      testing::public_id_of(connection, "recurring_appointments",
                            testing::insert_series_row(connection, {.client_id = client_row_, .pet_id = pet_row_}));
  const auto line = [](const Json& fields) { return Json::array({fields}); };

  // Each entry changes the default booking. The cases aimed at checks after the overlap check move
  // to 13:00, since at 09:00 they would stop at the overlap sentence.
  const struct {
    Json changes;
    std::string sentence;
  } cases[] = {
      {{{"services", Json::array()}, {"clientId", unknown}}, "Choose at least one service."},
      {{{"clientId", unknown}, {"groomerId", unknown}}, "That client no longer exists."},
      {{{"petId", unknown}}, "That pet no longer exists."},
      {{{"petId", strangers_pet}},
       "The selected client and pet must both be active, and the pet must belong to that client."},
      {{{"groomerId", receptionist}, {"startsAt", "soon"}}, "Choose an active staff member who can take appointments."},
      {{{"groomerId", retired}}, "Choose an active staff member who can take appointments."},
      {{{"startsAt", "2025-03-03 09:00"}}, "Enter a valid date and time."},
      {{{"startsAt", "1969-12-31T23:00:00Z"}, {"groomerId", nullptr}}, "Enter a valid date and time."},
      {{{"services", line({{"serviceId", unknown}})}}, "That service no longer exists."},
      {{{"services", line({{"serviceId", nails_}})}}, "Nails is inactive and cannot be booked."},
      {{{"services", line({{"serviceId", bath_}, {"quantity", 0}})}}, "Service quantity must be between 1 and 100."},
      {{{"services", line({{"serviceId", bath_}, {"quantity", 101}})}}, "Service quantity must be between 1 and 100."},
      {{{"services", line({{"serviceId", bath_}, {"durationMinutes", 1441}})}},
       "Service duration must be between 1 and 1,440 minutes."},
      {{{"services", line({{"serviceId", bath_}, {"priceOverrideCents", -1}, {"adjustmentReason", "x"}})}},
       "Service price cannot be negative."},
      {{{"services", line({{"serviceId", bath_}, {"priceOverrideCents", 4000}, {"adjustmentReason", "   "}})}},
       "Enter a reason for the price adjustment."},
      {{{"durationMinutes", 0}}, "Appointment duration must be between 1 and 1,440 minutes."},
      {{{"durationMinutes", 1441}}, "Appointment duration must be between 1 and 1,440 minutes."},
      {{{"services", Json::array({{{"serviceId", spa}}, {{"serviceId", spa}}})}, {"startsAt", at("12:00")}},
       "Appointment duration must be between 1 and 1,440 minutes."},
      {{{"source", "rebook"}}, std::string(kOverlapSentence)},  // the slot is checked before the source
      {{{"source", "rebook"}, {"startsAt", at("13:00")}}, "Choose a valid appointment source."},
      {{{"source", "Walk_in"}, {"startsAt", at("13:00")}}, "Choose a valid appointment source."},
      {{{"recurrenceSeriesId", unknown}, {"startsAt", at("13:00")}}, "That recurrence no longer exists."},
      {{{"recurrenceSeriesId", series}, {"startsAt", at("13:00")}},
       "Recurring appointments require a series and occurrence number."},
  };
  // All cases share one database, so a refused booking that left a visit behind would show in the
  // counts below and could take a slot needed by a later case.
  for (const auto& [changes, sentence] : cases)
    EXPECT_EQ(refusal("bookAppointment", Json::array({booking(changes)})), sentence) << changes.dump();
  EXPECT_EQ(booked_rows(), 1);  // only the visit occupying 09:00
  EXPECT_EQ(count("SELECT count(*) FROM appointment_services"), 0);
  // The one row came with the visit placed by occupy; the refused bookings added none.
  EXPECT_EQ(count("SELECT count(*) FROM appointment_status_history"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);

  // An absent argument and an incomplete booking object are told apart, as in other operations
  // that take a request object.
  EXPECT_EQ(refusal("bookAppointment", Json::array()), "The appointment is required.");
  EXPECT_EQ(refusal("bookAppointment", Json::array({{{"clientId", client_}}})),
            "Tolvane could not understand that request. Please try again.");
  EXPECT_EQ(book({{"groomerId", owner}, {"startsAt", at("13:00")}}).at("groomerId"), owner);
}

// The two lines separate the rules: the length adds each line once, whereas the price multiplies
// by quantity. An explicit duration replaces the sum of the lines.
TEST_F(BookingTest, LengthAndPriceFollowTheLinesUnlessALengthIsGiven) {
  const auto two_lines = Json::array({{{"serviceId", bath_}},
                                      {{"serviceId", bath_},
                                       {"quantity", 2},
                                       {"priceOverrideCents", 4500},
                                       {"adjustmentReason", "Kept, though the price is unchanged"}}});
  // Booking without a groomer skips the overlap check and holds no groomer's time, so the default
  // groomer can still be booked at 09:00 just below.
  const Json long_visit = book({{"services", two_lines}, {"groomerId", nullptr}});
  EXPECT_EQ(long_visit.at("endsAt"), "2025-03-03T11:00:00Z");  // 120 minutes, not 180
  EXPECT_EQ(long_visit.at("services").at(1).at("adjustmentReason"), "Kept, though the price is unchanged");
  // One bath at the normal price plus two at an override of the same 4500 make three units, 13,500
  // in all.
  EXPECT_EQ(number("SELECT expected_price_minor FROM appointments WHERE public_id=?1",
                   long_visit.at("id").get<std::string>()),
            3 * 4500);
  EXPECT_EQ(book({{"services", two_lines}, {"durationMinutes", 30}}).at("endsAt"), "2025-03-03T09:30:00Z");
  // Zero is a valid override, distinct from having none: the visit becomes free instead of falling
  // back to the price of the service.
  EXPECT_EQ(book({{"services",
                   Json::array({{{"serviceId", bath_}, {"priceOverrideCents", 0}, {"adjustmentReason", "Free"}}})},
                  {"startsAt", at("12:00")}})
                .at("services")
                .at(0)
                .at("adjustedPriceCents"),
            0);
}

// Checkout taxes a visit at up to 100 % and adds the tax to it in 64 bits; a
// visit priced beyond that could be booked but never checked out.
TEST_F(BookingTest, AVisitIsPricedNoHigherThanCheckoutCanTotal) {
  // The lambda captures nothing and so cannot read the bath_ member. It writes a placeholder id,
  // which the loop below replaces with the real one.
  const auto priced = [](std::uint32_t quantity, std::int64_t cents) {
    return Json{{"serviceId", "bath"}, {"quantity", quantity}, {"priceOverrideCents", cents}, {"adjustmentReason", "Gold"}};
  };
  // The first case multiplies to 9,223,372,036,854,775,800, only 7 below the largest signed 64-bit
  // value, so a check for overflow alone would let it through. The others exceed the limit by one
  // or two cents, by price, by quantity and by the sum of lines, so the limit must apply to the
  // whole visit.
  const struct {
    std::string name;
    Json lines;
  } refused[] = {
      {"a hundred at a price that only just fits 64 bits", Json::array({priced(100, 92'233'720'368'547'758)})},
      {"one past the limit", Json::array({priced(1, kMostVisitPriceCents + 1)})},
      {"two units, each within it", Json::array({priced(2, kMostVisitPriceCents / 2 + 1)})},
      {"two lines, each within it",
       Json::array({priced(1, kMostVisitPriceCents), priced(1, 1)})},
  };
  for (const auto& [name, lines] : refused) {
    // The table is const, so the lines are copied before the service id is filled in.
    Json services = lines;
    for (Json& selection : services) selection["serviceId"] = bath_;
    EXPECT_EQ(refusal("bookAppointment", Json::array({booking({{"services", services}})})),
              "One of the entered numbers is too large.")
        << name;
  }
  EXPECT_EQ(booked_rows(), 0);
  EXPECT_EQ(count("SELECT count(*) FROM appointment_services"), 0);

  // A visit priced exactly at the limit is accepted, which makes the bound inclusive.
  const Json at_the_limit = book({{"services", Json::array({{{"serviceId", bath_},
                                                             {"priceOverrideCents", kMostVisitPriceCents},
                                                             {"adjustmentReason", "Gold"}}})}});
  EXPECT_EQ(number("SELECT expected_price_minor FROM appointments WHERE public_id=?1",
                   at_the_limit.at("id").get<std::string>()),
            kMostVisitPriceCents);
}

// Fills a calendar once and then tries slots around it. Two intervals clash when each starts
// before the other ends, so touching ends are free: 09:00 to 10:00 fits before a visit at 10:00,
// but 31 minutes from 09:30 runs to 10:01 and does not.
TEST_F(BookingTest, TheOverlapRuleCountsLiveVisitsAndBlocksOfTheGroomerOrTheShopOverHalfOpenIntervals) {
  auto connection = connect();
  // A second groomer shows that visits and personal blocks count only against their own groomer,
  // while shop-wide blocks count against both.
  const auto colleague = testing::insert_staff_member(connection, {.display_name = "Cal"});
  const std::string colleague_id = testing::public_id_of(connection, "staff", colleague);
  const std::int64_t monday = kMonday, tuesday = kMonday + 24 * kHour, wednesday = kMonday + 48 * kHour,
                     thursday = kMonday + 72 * kHour;
  occupy(monday + 10 * kHour, groomer_row_);
  occupy(monday + 14 * kHour, colleague);
  occupy(monday + 16 * kHour, std::nullopt);
  // Tuesday holds one visit for each way of being finished, plus one waiting for pickup. Only the
  // last still occupies the groomer.
  occupy(tuesday + 10 * kHour, groomer_row_, "cancelled");
  occupy(tuesday + 12 * kHour, groomer_row_, "completed");
  occupy(tuesday + 14 * kHour, groomer_row_, "no_show");
  occupy(tuesday + 16 * kHour, groomer_row_, "ready_for_pickup");
  block(wednesday + 10 * kHour, groomer_row_, "vacation");
  block(wednesday + 12 * kHour, colleague);
  block(thursday + 10 * kHour, std::nullopt, "shop_closure");
  // Longer than a day: a visit over the weekend, one of exactly a day, a week
  // of vacation and a three-day closure.
  const std::int64_t next_week = monday + 7 * 24 * kHour;
  occupy(thursday + 24 * kHour + 9 * kHour, groomer_row_, "confirmed", 48);  // Friday 09:00 to Sunday 09:00
  occupy(next_week + 9 * kHour, groomer_row_, "scheduled", 24);
  block(next_week + 48 * kHour, groomer_row_, "vacation", 7 * 24);
  block(next_week + 10 * 24 * kHour, std::nullopt, "shop_closure", 3 * 24);

  // The length is given explicitly in each case, so the outcome depends on the interval and not on
  // the services. A time without a date falls on Monday, 3 March, and an empty extra keeps the
  // default groomer.
  const struct {
    std::string starts_at;
    int minutes;
    bool free;
    Json extra;
  } cases[] = {
      {at("09:00"), 60, true, {}},    // ends as the live visit begins
      {at("11:00"), 60, true, {}},    // begins as it ends
      {at("10:30"), 60, false, {}},   // inside it
      {at("09:30"), 31, false, {}},   // one minute into it
      {at("09:00"), 180, false, {}},  // around it
      {at("10:30"), 60, true, {{"allowOverlap", true}}},
      {at("10:30"), 60, true, {{"groomerId", nullptr}}},  // no groomer: nothing is checked
      {at("14:00"), 60, true, {}},                        // the colleague's visit
      {at("14:00"), 60, false, {{"groomerId", colleague_id}}},
      {at("16:00"), 60, true, {}},                 // a visit without a groomer holds no groomer's time
      {at("10:00", "2025-03-04"), 60, true, {}},   // cancelled
      {at("12:00", "2025-03-04"), 60, true, {}},   // completed
      {at("14:00", "2025-03-04"), 60, true, {}},   // no-show
      {at("16:30", "2025-03-04"), 60, false, {}},  // waiting for pickup still holds the slot
      {at("10:59", "2025-03-05"), 60, false, {}},  // the groomer's own block
      {at("11:00", "2025-03-05"), 60, true, {}},
      {at("12:00", "2025-03-05"), 60, true, {}},  // another staff member's block
      {at("12:00", "2025-03-05"), 60, false, {{"groomerId", colleague_id}}},
      {at("09:30", "2025-03-06"), 60, false, {}},  // a shop-wide block blocks every groomer
      {at("09:30", "2025-03-06"), 60, false, {{"groomerId", colleague_id}}},
      {at("09:30", "2025-03-06"), 60, true, {{"allowOverlap", true}}},
      {at("12:00", "2025-03-08"), 60, false, {}},  // inside the weekend visit
      {at("08:30", "2025-03-09"), 60, false, {}},
      {at("09:00", "2025-03-09"), 60, true, {}},
      {at("08:59", "2025-03-11"), 60, false, {}},  // the last minute of the day-long visit
      {at("09:00", "2025-03-11"), 60, true, {}},
      {at("10:00", "2025-03-15"), 60, false, {}},  // vacation
      {at("00:00", "2025-03-19"), 60, true, {}},
      {at("10:00", "2025-03-21"), 60, false, {{"groomerId", colleague_id}}},  // the closure
      {at("10:00", "2025-03-23"), 60, true, {{"groomerId", colleague_id}}},
  };
  for (const auto& [starts_at, minutes, free, extra] : cases) {
    Json changes = {{"startsAt", starts_at}, {"durationMinutes", minutes}};
    // An empty initializer leaves extra as JSON null, and update accepts only objects, so cases
    // without extra fields must skip the merge.
    if (extra.is_object()) changes.update(extra);
    // The operation is dispatched directly because the outcome varies by case and the error kind
    // is needed as well as its sentence.
    auto result = dispatch_repository_operation(context_, "bookAppointment", Json::array({booking(changes)}));
    if (free) {
      EXPECT_TRUE(result) << changes.dump() << ": " << repository_error_display(result.error());
      if (result)  // frees the slot again for the cases that follow
        execute("UPDATE appointments SET status='cancelled',cancelled_at=1 WHERE public_id=?1",
                result->at("id").get<std::string>());
    } else {
      // Stops the test if the booking went through, since a successful result has no error to read
      // in the next lines.
      ASSERT_FALSE(result) << changes.dump();
      EXPECT_EQ(result.error().kind(), RepositoryErrorKind::Conflict);
      EXPECT_EQ(repository_error_user_message(result.error()), kOverlapSentence);
    }
  }
}

// A source is stored as two values, the kind of appointment and where the booking came from. The
// mapping is tested alone first, then through a booking whose answer must give back the requested
// word.
TEST_F(BookingTest, RequestedSourcesAndOverridesMapToTheStoredPairAndReadBack) {
  const struct {
    std::string requested;
    std::optional<BookingSourceOverride> source_override;
    std::string_view kind;
    std::string_view booking_source;
  } cases[] = {
      {"walk_in", std::nullopt, "walk_in", "staff"},
      {"scheduled", std::nullopt, "scheduled", "staff"},
      {"waitlist", std::nullopt, "scheduled", "waitlist"},
      {"recurring", std::nullopt, "scheduled", "recurring"},
      {"walk_in", BookingSourceOverride::Recurring, "scheduled", "recurring"},
      {"nonsense", BookingSourceOverride::Waitlist, "scheduled", "waitlist"},
      {"walk_in", BookingSourceOverride::Rebook, "scheduled", "rebook"},
  };
  // An override decides the pair by itself: "walk_in" with Recurring is stored as scheduled and
  // recurring, and even "nonsense" passes because the requested word is not checked then.
  for (const auto& [requested, source_override, kind, booking_source] : cases) {
    auto mapped = map_booking_source(requested, source_override);
    ASSERT_TRUE(mapped) << requested;
    EXPECT_EQ(mapped->appointment_kind, kind) << requested;
    EXPECT_EQ(mapped->booking_source, booking_source) << requested;
  }
  // Without an override only exact known words are accepted. A rebooking can be stored only
  // through the override, so a request cannot claim that source by name.
  for (const char* refused : {"rebook", "import", "online_request", "Walk_in", " walk_in", ""})
    EXPECT_FALSE(map_booking_source(refused, std::nullopt)) << refused;

  // Read back through the record; a walk-in starts as scheduled like any booking.
  const struct {
    std::string requested;
    std::string shown;
  } read_back[] = {
      {"walk_in", "walk_in"}, {"waitlist", "waitlist"}, {"recurring", "recurring"}, {"scheduled", "scheduled"}};
  // Each booking stays in place, so the start moves on an hour each time, from 10:00 to 13:00, to
  // keep the same groomer's visits from clashing.
  int hour = 10;
  for (const auto& [requested, shown] : read_back) {
    const Json visit = book({{"source", requested}, {"startsAt", at(std::to_string(hour++) + ":00")}});
    EXPECT_EQ(visit.at("source"), shown);
    EXPECT_EQ(visit.at("status"), "scheduled");
  }
}

}  // namespace
}  // namespace tolvane::repository
