/*
 * Checks that rebookAppointment turns an earlier visit into a new scheduled one at another time.
 * The earlier visit is written straight to the tables, which allows a cancelled status, a line
 * without a service and a length that differs from its lines. The first test follows what is
 * copied, what is filled in and what is left behind; the second shows that the copy must pass the
 * ordinary booking checks and that a request may name another groomer.
 */
#include "repository/scheduling/rebooking.h"

#include <gtest/gtest.h>

#include <string>

#include "repository/fixtures/appointment_book.h"

namespace tolvane::repository {
namespace {

class RebookingTest : public testing::AppointmentBook {
 protected:
  // A cancelled 90-minute visit with Gina: a discounted bath, two nail trims
  // with a reason, and a line without a menu service.
  void SetUp() override {
    AppointmentBook::SetUp();
    auto connection = connect();
    const auto visit = testing::insert_appointment_row(connection, {.client_id = client_row_,
                                                                    .pet_id = pet_row_,
                                                                    .groomer_id = groomer_row_,
                                                                    .ends_at = testing::kVisitStartsAt + 90 * 60'000,
                                                                    .status = "cancelled",
                                                                    .cancellation_reason = "Owner ill"});
    // Inserted before the bath but with the higher sort_order, so the copy's line order shows that
    // sort_order decides and not the order of insertion.
    testing::insert_appointment_line_row(connection, {.appointment_id = visit,
                                                      .service_id = nails_row_,
                                                      .service_name = "Nails",
                                                      .quantity = 2,
                                                      .duration_minutes = 20,
                                                      .original_unit_price_minor = 1500,
                                                      .adjusted_unit_price_minor = 1000,
                                                      .adjustment_reason = "Puppy price",
                                                      .sort_order = 1});
    testing::insert_appointment_line_row(connection, {.appointment_id = visit, .service_name = "Bandana"});
    // This line has a reduced price and no reason, the case in which the copy has to supply a
    // reason itself.
    testing::insert_appointment_line_row(
        connection,
        {.appointment_id = visit, .service_id = bath_row_, .adjusted_unit_price_minor = 4000, .sort_order = 0});
    earlier_ = testing::public_id_of(connection, "appointments", visit);
  }

  // Asks for Monday 10 March at 09:00 unless the changes say otherwise; a groomerId in the changes
  // replaces the earlier visit's groomer.
  Json rebook(const Json& changes = Json::object()) {
    return call(
        "rebookAppointment",
        Json::array({changed({{"appointmentId", earlier_}, {"startsAt", at("09:00", "2025-03-10")}}, changes)}));
  }

  std::string earlier_;
};

TEST_F(RebookingTest, ARebookingCopiesTheEarlierVisitIntoANewScheduledOne) {
  // Kept as text before the rebooking, so the comparison further down would notice any change to
  // the earlier visit's answer.
  const std::string earlier_json = call("getAppointment", Json::array({earlier_})).dump();
  const Json visit = rebook();
  EXPECT_NE(visit.at("id"), earlier_);
  EXPECT_EQ(visit.at("status"), "scheduled");
  EXPECT_EQ(visit.at("source"), "scheduled");
  EXPECT_EQ(visit.at("clientId"), client_);
  EXPECT_EQ(visit.at("petId"), pet_);
  EXPECT_EQ(visit.at("groomerId"), groomer_);
  EXPECT_EQ(visit.at("endsAt"), "2025-03-10T10:30:00Z");  // the earlier length, not the lines' 80 minutes
  EXPECT_EQ(visit.at("notes"), "Rebooked from appointment " + earlier_);
  const Json& lines = visit.at("services");
  ASSERT_EQ(lines.size(), 2u);  // the line without a service is not copied
  EXPECT_EQ(lines.at(0).at("serviceName"), "Bath");
  EXPECT_EQ(lines.at(0).at("adjustedPriceCents"), 4000);
  EXPECT_EQ(lines.at(0).at("originalPriceCents"), 4500);
  // The bath had no stored reason, so it gets this standard one; the nails line below keeps its
  // own.
  EXPECT_EQ(lines.at(0).at("adjustmentReason"), "Copied from previous appointment");
  EXPECT_EQ(lines.at(1).at("quantity"), 2);
  EXPECT_EQ(lines.at(1).at("durationMinutes"), 20);
  EXPECT_EQ(lines.at(1).at("adjustmentReason"), "Puppy price");
  // The row records "rebook" as its origin although the answer gives the source as "scheduled".
  EXPECT_EQ(text("SELECT booking_source FROM appointments WHERE public_id=?1", visit.at("id").get<std::string>()),
            "rebook");
  EXPECT_EQ(call("getAppointment", Json::array({earlier_})).dump(), earlier_json);
  // The fixture's direct inserts write no audit rows, so the one found here comes from the
  // rebooking.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 1);
  EXPECT_EQ(text("SELECT action FROM audit_log"), "appointment.created");
}

TEST_F(RebookingTest, TheBookingCoreJudgesTheCopy) {
  // The copy would take over Gina as groomer, and being on the earlier visit does not exempt her
  // from having to be active.
  execute("UPDATE staff SET status='inactive',deactivated_at=1 WHERE public_id=?1", groomer_);
  EXPECT_EQ(refusal("rebookAppointment", Json::array({{{"appointmentId", earlier_}, {"startsAt", at("09:00")}}})),
            "Choose an active staff member who can take appointments.");
  const std::string cal = add_staff({.display_name = "Cal"});
  EXPECT_EQ(rebook({{"groomerId", cal}}).at("groomerId"), cal);

  // One inactive service refuses the whole copy instead of being dropped from it. Cal is named so
  // that Gina's status is not what gets reported.
  execute("UPDATE services SET is_active=0 WHERE public_id=?1", nails_);
  EXPECT_EQ(refusal("rebookAppointment",
                    Json::array({{{"appointmentId", earlier_}, {"startsAt", at("12:00")}, {"groomerId", cal}}})),
            "Nails is inactive and cannot be booked.");
  EXPECT_EQ(refusal("rebookAppointment", Json::array({{{"appointmentId", "nope"}, {"startsAt", at("12:00")}}})),
            "That appointment no longer exists.");
  EXPECT_EQ(refusal("rebookAppointment", Json::array()), "The rebooking is required.");
  // The earlier visit and the one booked with Cal; the refused requests added none.
  EXPECT_EQ(count("SELECT count(*) FROM appointments"), 2);
}

}  // namespace
}  // namespace tolvane::repository
