/*
 * Drives overrideAppointmentServicePrice against a stored visit and checks what a changed line
 * price does to the rest of the book. The set-up books a bath at 4,500 and two nail units at
 * 3,000, so the expected price starts at 10,500. A successful override is followed from the
 * answered line to the visit's stored total and then to the audit log, while refused ones must
 * leave both the total and the log as they were. The tests share the visit and line ids taken from
 * the booking's answer.
 */
#include "repository/scheduling/price_override.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "repository/fixtures/appointment_book.h"
#include "repository/scheduling/visit_price_limit.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

class PriceOverrideTest : public testing::AppointmentBook {
 protected:
  void SetUp() override {
    AppointmentBook::SetUp();
    // The nails line is booked with a price of its own, so an override later replaces an adjusted
    // price rather than the menu price.
    const Json visit = book({{"services", Json::array({{{"serviceId", bath_}},
                                                       {{"serviceId", nails_},
                                                        {"quantity", 2},
                                                        {"priceOverrideCents", 3000},
                                                        {"adjustmentReason", "Long nails"}}})}});
    visit_ = visit.at("id").get<std::string>();
    nails_line_ = visit.at("services").at(1).at("id").get<std::string>();
  }

  Json override_price(const std::string& line, std::int64_t cents, const std::string& reason) {
    return call("overrideAppointmentServicePrice", Json::array({visit_, line, cents, reason}));
  }
  // Takes the raw argument array, so a test can drop an argument or pass 1.5 where override_price
  // would only accept an integer.
  std::string refused(const Json& arguments) { return refusal("overrideAppointmentServicePrice", arguments); }
  std::int64_t expected_price() {
    return number("SELECT expected_price_minor FROM appointments WHERE public_id=?1", visit_);
  }

  std::string visit_;
  std::string nails_line_;
};

TEST_F(PriceOverrideTest, ANewUnitPriceChangesTheExpectedPriceAndIsAudited) {
  EXPECT_EQ(expected_price(), 4500 + 2 * 3000);
  // Moving the clock five seconds past the booking lets the updated_at check prove that the
  // override itself stamped the visit.
  set_now_unix_ms_for_testing(testing::kBookNow + 5000);
  const Json line = override_price(nails_line_, 2500, "  Regular customer ");
  EXPECT_EQ(line.at("id"), nails_line_);
  EXPECT_EQ(line.at("adjustedPriceCents"), 2500);
  // The original price stays the menu's 1,500, not the 3,000 that was in force before this
  // override.
  EXPECT_EQ(line.at("originalPriceCents"), 1500);
  EXPECT_EQ(line.at("adjustmentReason"), "Regular customer");
  EXPECT_EQ(expected_price(), 4500 + 2 * 2500);
  EXPECT_EQ(number("SELECT updated_at FROM appointments WHERE public_id=?1", visit_), testing::kBookNow + 5000);

  EXPECT_EQ(text("SELECT action||'|'||summary||'|'||entity_public_id FROM audit_log ORDER BY id DESC LIMIT 1"),
            "appointment.price_overridden|Service price overridden|" + visit_);
  // The audit image holds the whole visit, so the changed line is found at its place in the
  // services array.
  const Json after = Json::parse(text("SELECT after_json FROM audit_log ORDER BY id DESC LIMIT 1"));
  EXPECT_EQ(after.at("services").at(1).at("adjustedPriceCents"), 2500);

  // A line id with one leading plus still finds the line, and zero is a valid price: 4,500 + 2 * 0
  // leaves 4,500.
  EXPECT_EQ(override_price("+" + nails_line_, 0, "Free this time").at("adjustedPriceCents"), 0);
  EXPECT_EQ(expected_price(), 4500);
}

TEST_F(PriceOverrideTest, RefusalsComeInOrderAndEndedVisitsKeepTheirPrices) {
  const Json other = book({{"startsAt", at("13:00")}});
  const std::string others_line = other.at("services").at(0).at("id").get<std::string>();
  // The line id, the price and the reason are all wrong here; the price is the one reported.
  EXPECT_EQ(refused(Json::array({visit_, "abc", -1, "   "})), "Adjusted price cannot be negative.");
  EXPECT_EQ(refused(Json::array({visit_, nails_line_, 100, " \t "})), "Adjustment reason is required.");
  EXPECT_EQ(refused(Json::array({visit_, nails_line_, 100})), "The adjustment reason is required.");
  EXPECT_EQ(refused(Json::array({visit_, nails_line_, 1.5, "x"})),
            "Tolvane could not understand that request. Please try again.");
  // The first id exists but belongs to the other visit; the last has too many digits for a 64-bit
  // integer. They get the same sentence as text that is no number.
  for (const std::string& line : {others_line, std::string("abc"), std::string(""), std::string("7.0"),
                                  std::string("+-7"), std::string("99999999999999999999")})
    EXPECT_EQ(refused(Json::array({visit_, line, 100, "x"})), "That appointment service no longer exists.") << line;

  for (const char* ended : {"completed", "cancelled", "no_show"}) {
    execute(std::string("UPDATE appointments SET status='") + ended +
                "',completed_at=1,cancelled_at=1,no_show_at=1 WHERE public_id=?1",
            visit_);
    EXPECT_EQ(refused(Json::array({visit_, nails_line_, 100, "x"})),
              "Prices of completed, cancelled, and no-show appointments cannot be changed.");
  }
  EXPECT_EQ(expected_price(), 4500 + 2 * 3000);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='appointment.price_overridden'"), 0);
}

TEST_F(PriceOverrideTest, APriceCheckoutCouldNotTotalIsRefusedAndTheStoredPricesStay) {
  // The nails line holds two units; the bath line 4,500.
  for (const std::int64_t cents : {kMostVisitPriceCents / 2, std::numeric_limits<std::int64_t>::max() / 2})
    EXPECT_EQ(refused(Json::array({visit_, nails_line_, cents, "Gold"})), "One of the entered numbers is too large.")
        << cents;
  EXPECT_EQ(expected_price(), 4500 + 2 * 3000);
  EXPECT_EQ(number("SELECT adjusted_unit_price_minor FROM appointment_services WHERE id=?1", nails_line_), 3000);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='appointment.price_overridden'"), 0);

  // The highest unit price that still fits. Integer division drops an odd cent, which is why the
  // expectation below divides and multiplies by two again.
  override_price(nails_line_, (kMostVisitPriceCents - 4500) / 2, "Gold");
  EXPECT_EQ(expected_price(), 4500 + (kMostVisitPriceCents - 4500) / 2 * 2);
}

}  // namespace
}  // namespace tolvane::repository
