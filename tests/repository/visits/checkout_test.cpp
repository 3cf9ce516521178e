/*
 * Calls completeCheckout by name with one JSON object and compares the sale it answers with the
 * stored transaction, items, discounts, payments, visit status and audit row. The free functions
 * build booked lines, charges and payments, and checkout_input puts them together. A table of
 * cases fixes the arithmetic, the next tests fix the upper limit and the stored form, and the last
 * two fix the order of refusals and the effect of a voided sale. Payments must match the amount
 * due to the cent, so each accepted case lists payments adding up to its total.
 */
#include "repository/visits/checkout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "repository/fixtures/visit_desk.h"
#include "repository/fixtures/visit_rows.h"
#include "repository/scheduling/visit_price_limit.h"
#include "support/json_keys.h"

namespace tolvane::repository {
namespace {

using testing::AppointmentLineRow;
using testing::kBookNow;
using tolvane::testing::keys_of;

// A service line of `price` per unit.
AppointmentLineRow line(std::int64_t price, std::int64_t quantity = 1, bool taxable = true, std::string name = "Bath") {
  // Original and adjusted price are equal, so the line carries no price change of its own;
  // quantity multiplies it, 3 at 2500 making 7500.
  return {.service_name = std::move(name),
          .quantity = quantity,
          .original_unit_price_minor = price,
          .adjusted_unit_price_minor = price,
          .taxable = taxable};
}

// The amount is sent as given. Discounts and coupons are sent as positive amounts and come back as
// negative items, while an adjustment carries its own sign.
Json charge(std::string_view kind, std::int64_t amount, bool taxable = false, std::string_view description = "Extra") {
  return {{"kind", kind}, {"description", description}, {"amountCents", amount}, {"taxable", taxable}};
}

Json payment(std::int64_t amount, std::string_view method = "cash") {
  return {{"method", method}, {"amountCents", amount}};
}

// The reference key is set here alone; payment leaves it out, which is how a payment without a
// reference is sent.
Json paid_with_reference(std::int64_t amount, std::string_view reference) {
  Json paid = payment(amount, "credit_card");
  paid["reference"] = reference;
  return paid;
}

class CheckoutTest : public testing::VisitDesk {
 protected:
  Json checkout_input(const std::string& visit, const Json& charges, std::int64_t tip, const Json& payments) const {
    return {{"appointmentId", visit}, {"charges", charges}, {"tipCents", tip}, {"payments", payments}};
  }
  Json check_out(const Json& input) const { return call("completeCheckout", Json::array({input})); }
  std::string refused(const Json& input) const { return refusal("completeCheckout", Json::array({input})); }

  // "kind:description:quantity×unit=total(taxable)" of each item, in answer order.
  static std::vector<std::string> items_of(const Json& sale) {
    std::vector<std::string> items;
    for (const Json& item : sale.at("items"))
      items.push_back(item.at("kind").get<std::string>() + ":" + item.at("description").get<std::string>() + ":" +
                      std::to_string(item.at("quantity").get<int>()) + "x" +
                      std::to_string(item.at("unitPriceCents").get<std::int64_t>()) + "=" +
                      std::to_string(item.at("totalCents").get<std::int64_t>()) +
                      (item.at("taxable").get<bool>() ? "(taxable)" : ""));
    return items;
  }
};

// One sale to total. The rate is in hundredths of a percent, so 825 is 8.25 %. The payments are
// cash and add up to the total, as checkout accepts nothing else.
struct TotalsCase {
  std::string name;
  std::int64_t rate;
  std::vector<AppointmentLineRow> lines;
  Json charges;
  std::int64_t tip;
  std::vector<std::int64_t> payments;
  // The discount is expected as a positive figure. An adjustment has no figure of its own here,
  // yet it moves the total: 10000 less an untaxed 500, plus 825 tax, is 10325.
  std::int64_t subtotal, discount, tax, total;
};

TEST_F(CheckoutTest, TotalsAreExactToTheCentWithTaxRoundedHalfUpOnceOnTheWholeSale) {
  // The taxed amount is the taxable lines, misc charges and adjustments less the discounts and
  // coupons, whose own taxable flag makes no difference, and it does not go below zero. With 10000
  // taxable, 1000 discount and 500 coupon it is 8500; 8.25 % of that is 701.25, so tax is 701 and
  // the total 10000 - 1500 + 701 = 9201. Tax is rounded once: two lines of 1005 at 5 % give 100.5
  // and so 101, where rounding each 50.25 would give 100. The tip is added untaxed.
  const std::vector<TotalsCase> cases = {
      {"82.5 rounds up", 825, {line(1000)}, Json::array(), 0, {1083}, 1000, 0, 83, 1083},
      {"82.47 rounds down", 825, {line(999, 1)}, Json::array(), 0, {1081}, 999, 0, 82, 1081},
      {"two lines of 1005 at 5 %: 100.5 on the sale, not 50 + 50",
       500,
       {line(1005), line(1005)},
       Json::array(),
       0,
       {2111},
       2010,
       0,
       101,
       2111},
      {"quantities, and an untaxed line",
       825,
       {line(2500, 3), line(1000, 1, false)},
       Json::array(),
       0,
       {9119},
       8500,
       0,
       619,
       9119},
      {"taxable and untaxed misc charges, a tip, split payments",
       825,
       {line(10000)},
       Json::array({charge("misc", 500, true), charge("misc", 300)}),
       1000,
       {6000, 6666},
       10800,
       0,
       866,
       12666},
      {"a discount and a coupon lower the taxed amount",
       825,
       {line(10000)},
       Json::array({charge("discount", 1000), charge("coupon", 500, true)}),
       0,
       {9201},
       10000,
       1500,
       701,
       9201},
      {"a discount larger than the taxed lines taxes nothing",
       825,
       {line(3000, 1, false), line(1000)},
       Json::array({charge("discount", 2000)}),
       0,
       {2000},
       4000,
       2000,
       0,
       2000},
      {"a taxable negative adjustment lowers the taxed amount",
       825,
       {line(10000)},
       Json::array({charge("adjustment", -500, true)}),
       0,
       {10284},
       10000,
       0,
       784,
       10284},
      {"an untaxed adjustment changes only the total",
       825,
       {line(10000)},
       Json::array({charge("adjustment", -500)}),
       0,
       {10325},
       10000,
       0,
       825,
       10325},
      {"no default tax rate", 0, {line(7200)}, Json::array({charge("discount", 200)}), 500, {7500}, 7200, 200, 0, 7500},
      {"a discount down to exactly nothing, the tip still paid",
       825,
       {line(2000, 1, false)},
       Json::array({charge("discount", 2000)}),
       500,
       {500},
       2000,
       2000,
       0,
       500},
      {"a visit of nothing needs no payment", 825, {line(0)}, Json::array(), 0, {}, 0, 0, 0, 0},
  };
  for (const TotalsCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Set before each checkout, so that no case inherits the rate of the one before it.
    set_tax_rate(test.rate);
    const std::string visit = visit_in("ready_for_pickup", test.lines);
    Json payments = Json::array();
    for (const std::int64_t amount : test.payments) payments.push_back(payment(amount));
    const Json sale = check_out(checkout_input(visit, test.charges, test.tip, payments));
    // A missing figure reads as -1, which no case expects, so it fails the comparison instead of
    // throwing.
    EXPECT_EQ(sale.value("subtotalCents", -1), test.subtotal);
    EXPECT_EQ(sale.value("discountCents", -1), test.discount);
    EXPECT_EQ(sale.value("taxCents", -1), test.tax);
    EXPECT_EQ(sale.value("tipCents", -1), test.tip);
    EXPECT_EQ(sale.value("totalCents", -1), test.total);
    EXPECT_EQ(sale.value("payments", Json::array()).size(), test.payments.size());
    EXPECT_EQ(status_of(visit), "completed");
  }
}

// The most a visit may be booked at is exactly what checkout totals at the
// highest tax rate; one cent more could never be checked out.
TEST_F(CheckoutTest, AVisitAtTheBookingLimitChecksOutAtAHundredPercentTax) {
  // 10'000 is 100 %, so the tax equals the price and the total is twice the price.
  set_tax_rate(10'000);
  const std::string visit = visit_in("ready_for_pickup", {line(kMostVisitPriceCents)});
  const Json sale = check_out(checkout_input(visit, Json::array(), 0, Json::array({payment(2 * kMostVisitPriceCents)})));
  EXPECT_EQ(sale.at("taxCents"), kMostVisitPriceCents);
  EXPECT_EQ(sale.at("totalCents"), 2 * kMostVisitPriceCents);

  // The payment of 1 cent would not match the amount due either; the range sentence comes first
  // because the total is worked out before the payments are compared with it.
  const std::string beyond = visit_in("ready_for_pickup", {line(kMostVisitPriceCents + 1)});
  EXPECT_EQ(refused(checkout_input(beyond, Json::array(), 0, Json::array({payment(1)}))),
            "One of the entered numbers is too large.");
}

TEST_F(CheckoutTest, TheSaleIsStoredWithItsLinesReceiptNumberPaymentsAndAuditRow) {
  set_tax_rate(500);
  const std::string visit = visit_in(
      "ready_for_pickup", {line(1005, 1, true, "Bath"), line(1005, 1, true, "Haircut"), line(700, 2, false, "Nails")});
  // The total of 4511 is paid as 2000 and 2511. The spaces around Bandana and around the reference
  // are trimmed; the one inside Auth 0412 is kept.
  const Json sale = check_out(
      checkout_input(visit,
                     Json::array({charge("misc", 500, true, " Bandana "), charge("discount", 300, true, "Loyalty"),
                                  charge("coupon", 200, false, "Spring")}),
                     1000, Json::array({paid_with_reference(2000, "  Auth 0412  "), payment(2511, "check")})));

  // 3,410 services + 500 misc; taxed 2,010 + 500 - 500 = 2,010 at 5 % = 100.5 → 101.
  EXPECT_EQ(sale.at("subtotalCents"), 3910);
  EXPECT_EQ(sale.at("taxCents"), 101);
  EXPECT_EQ(sale.at("totalCents"), 3910 - 500 + 101 + 1000);
  EXPECT_EQ(sale.at("status"), "completed");
  EXPECT_EQ(sale.at("appointmentId"), visit);
  EXPECT_EQ(sale.at("petId"), pet_);
  EXPECT_EQ(sale.at("completedAt"), testing::kBookNowText);
  // Items come as booked lines, then charges in the order sent, then tax as a line of its own. The
  // tip is not an item, though it is part of the total.
  EXPECT_EQ(items_of(sale),
            (std::vector<std::string>{"service:Bath:1x1005=1005(taxable)", "service:Haircut:1x1005=1005(taxable)",
                                      "service:Nails:2x700=1400", "misc:Bandana:1x500=500(taxable)",
                                      "discount:Loyalty:1x-300=-300(taxable)", "coupon:Spring:1x-200=-200",
                                      "tax:Tax:1x101=101"}));
  EXPECT_EQ(sale.at("payments").at(0).at("reference"), "Auth 0412");
  EXPECT_FALSE(sale.at("payments").at(1).contains("reference"));

  const std::int64_t key = key_of("transactions", sale.at("id").get<std::string>());
  // The row key is padded to six digits, so key 42 would end the number in 000042, and the
  // checkout time in milliseconds stands in the middle.
  const std::string receipt_number =
      "TV-" + std::to_string(kBookNow) + "-" + std::string(6 - std::to_string(key).size(), '0') + std::to_string(key);
  EXPECT_EQ(text("SELECT receipt_number FROM transactions WHERE public_id=?1", sale.at("id").get<std::string>()),
            receipt_number);
  // The desk prints the stored number, so the answer carries it.
  EXPECT_EQ(sale.at("receiptNumber"), receipt_number);
  // Booked lines count from 0 and charges from 10000, with tax after the last charge, so charges
  // sort behind the lines. Each row keeps the rate of 500. A line's own tax is rounded by itself,
  // 1005 at 5 % being 50.25 and so 50, and the misc charge stores 0; the tax row carries the
  // sale's 101, which the line figures do not add up to. The inner SELECT sorts the rows before
  // group_concat joins them.
  EXPECT_EQ(text("SELECT group_concat(sort_order || ':' || tax_minor || ':' || tax_rate_basis_points, ' ') FROM "
                 "(SELECT * FROM transaction_items ORDER BY sort_order)"),
            "0:50:500 1:50:500 2:0:500 10000:0:500 10001:0:500 10002:0:500 10003:101:500");
  // Here the amounts are positive, and the reason tells a discount from a coupon, as the type is
  // manual for both.
  EXPECT_EQ(text("SELECT group_concat(name_snapshot || ':' || discount_type || ':' || amount_minor || ':' || reason, "
                 "' ') FROM (SELECT * FROM transaction_discounts ORDER BY id)"),
            "Loyalty:manual:300:discount Spring:manual:200:coupon");
  EXPECT_EQ(text("SELECT adjustment_minor || ' ' || amount_paid_minor || ' ' || balance_due_minor FROM transactions"),
            "0 4511 0");
  // The tip of 1000 is held on the sale, not divided among the payments.
  EXPECT_EQ(count("SELECT count(*) FROM payments WHERE status='completed' AND tip_amount_minor=0 AND paid_at=" +
                  std::to_string(kBookNow)),
            2);

  EXPECT_EQ(text("SELECT status || ' ' || completed_at FROM appointments WHERE public_id=?1", visit),
            "completed " + std::to_string(kBookNow));
  EXPECT_EQ(text("SELECT previous_status || '>' || new_status FROM appointment_status_history ORDER BY id DESC "
                 "LIMIT 1"),
            "ready_for_pickup>completed");
  EXPECT_EQ(audit_rows(), (std::vector<std::string>{"checkout.completed|transaction|Checkout completed"}));
  const Json after = last_audit_after();
  // The audit row lists its keys in this fixed order, not sorted.
  EXPECT_EQ(keys_of(after),
            (std::vector<std::string>{"id", "receiptNumber", "appointmentId", "clientId", "petId", "status",
                                      "subtotalCents", "discountCents", "taxCents", "tipCents", "totalCents", "items",
                                      "payments", "completedAt", "createdAt", "updatedAt"}));
  // The objects of nlohmann::json are sorted maps, so parsing both sides again leaves key order
  // out and compares content.
  EXPECT_EQ(nlohmann::json::parse(after.dump()), nlohmann::json::parse(sale.dump()));
}

TEST_F(CheckoutTest, RefusalsComeInTheirOrderAndLeaveNothingBehind) {
  // The line is untaxed, so exactly 10000 is due whatever the tax rate.
  const std::string ready = visit_in("ready_for_pickup", {line(10000, 1, false)});
  const std::string grooming = visit_in("in_progress");
  const std::string done = visit_in("completed");
  const std::string sold = visit_in("ready_for_pickup");
  {
    auto connection = connect();
    // The row's status is completed by default, which makes it a live sale of a visit that still
    // reads ready_for_pickup.
    testing::insert_transaction(connection, {.appointment_id = key_of("appointments", sold),
                                             .client_id = client_row_,
                                             .completed_at = testing::kRowsWrittenAt});
  }
  const Json due = Json::array({payment(10000)});
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  const std::string card_sentence =
      "Do not enter card numbers, CVVs, or other sensitive payment credentials. Use only a provider receipt or token "
      "reference.";
  struct Refusal {
    std::string name;
    Json input;
    std::string sentence;
  };
  // Several cases have two faults, and the sentence expected shows which check comes first. The
  // payments' own form is checked before the appointment, then its status, then an earlier sale;
  // within a charge the description comes before the kind. A missing payment is noticed late, as
  // the groom in progress without payments shows. The sum before the tip must not be negative:
  // 10000 less 10500 is -500, refused although a tip of 1000 would leave 500 due, just what is
  // paid.
  const std::vector<Refusal> refusals = {
      {"a payment of nothing, before the appointment is looked at",
       checkout_input(grooming, Json::array(), 0, Json::array({payment(0)})), "Payment amounts must be positive."},
      {"a method in capitals", checkout_input(ready, Json::array(), 0, Json::array({payment(10000, "Cash")})),
       "Choose a valid payment method."},
      {"a card number in a reference",
       checkout_input(ready, Json::array(), 0, Json::array({paid_with_reference(10000, "4111.1111.1111.1111")})),
       card_sentence},
      {"an unknown appointment", checkout_input(testing::kUnknownId, Json::array(), 0, due),
       "That appointment no longer exists."},
      {"a groom still in progress, even without payments", checkout_input(grooming, Json::array(), 0, Json::array()),
       "Mark the pet ready for pickup before checkout."},
      {"a completed visit, before its live sale is looked at", checkout_input(done, Json::array(), 0, due),
       "Mark the pet ready for pickup before checkout."},
      {"a visit already sold", checkout_input(sold, Json::array(), 0, due),
       "This appointment has already been checked out."},
      {"a blank description before a kind in capitals",
       checkout_input(ready, Json::array({charge("Misc", 100, false, "  ")}), 0, due),
       "Charge description is required."},
      {"a kind in capitals", checkout_input(ready, Json::array({charge("Misc", 100)}), 0, due),
       "Choose a valid checkout charge type."},
      {"misc of nothing", checkout_input(ready, Json::array({charge("misc", 0)}), 0, due),
       "Miscellaneous charges must be positive."},
      {"an adjustment of nothing", checkout_input(ready, Json::array({charge("adjustment", 0)}), 0, due),
       "An adjustment cannot be zero."},
      {"a negative coupon", checkout_input(ready, Json::array({charge("coupon", -5)}), 0, due),
       "Discounts and coupons must be positive amounts."},
      {"a negative tip", checkout_input(ready, Json::array(), -1, due), "Tip cannot be negative."},
      {"a discount beyond the services, though the tip would cover it",
       checkout_input(ready, Json::array({charge("discount", 10500)}), 1000, Json::array({payment(500)})),
       "Discounts cannot make the checkout total negative."},
      {"a negative adjustment beyond the services",
       checkout_input(ready, Json::array({charge("adjustment", -10001)}), 0, Json::array({payment(1)})),
       "Discounts cannot make the checkout total negative."},
      {"no payment for an amount due", checkout_input(ready, Json::array(), 0, Json::array()),
       "Record at least one payment."},
      {"payments short of the amount due", checkout_input(ready, Json::array(), 0, Json::array({payment(9000)})),
       "Payments total 9000 cents, but 10000 cents is due."},
      {"a payment where nothing is due",
       checkout_input(ready, Json::array({charge("discount", 10000)}), 0, Json::array({payment(1)})),
       "Payments total 1 cents, but 0 cents is due."},
      {"a charge beyond the range of money", checkout_input(ready, Json::array({charge("misc", most)}), 0, due),
       "One of the entered numbers is too large."},
      {"payments beyond the range of money",
       checkout_input(ready, Json::array(), 0, Json::array({payment(most), payment(1)})),
       "One of the entered numbers is too large."},
  };
  for (const Refusal& test : refusals) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(refused(test.input), test.sentence);
  }
  // The one transaction is the row inserted above for the sold visit.
  EXPECT_EQ(count("SELECT count(*) FROM transactions"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM payments"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);
  EXPECT_EQ(status_of(ready), "ready_for_pickup");
}

TEST_F(CheckoutTest, AVoidedSaleLeavesTheVisitOpenForCheckout) {
  const std::string visit = visit_in("ready_for_pickup", {line(4500, 1, false)});
  {
    auto connection = connect();
    // Both status and voided_at mark the sale as voided; the row stays, and the visit keeps
    // ready_for_pickup.
    testing::insert_transaction(connection, {.appointment_id = key_of("appointments", visit),
                                             .client_id = client_row_,
                                             .status = "voided",
                                             .voided_at = testing::kRowsWrittenAt,
                                             .void_reason = "Wrong card"});
  }
  const Json sale = check_out(checkout_input(visit, Json::array(), 0, Json::array({payment(4500)})));
  EXPECT_EQ(sale.value("totalCents", -1), 4500);
  // The second try is turned down for the status, which is now completed; that check comes before
  // the one for an earlier sale, so its sentence is the one seen.
  EXPECT_EQ(refused(checkout_input(visit, Json::array(), 0, Json::array({payment(4500)}))),
            "Mark the pet ready for pickup before checkout.");
}

}  // namespace
}  // namespace tolvane::repository
