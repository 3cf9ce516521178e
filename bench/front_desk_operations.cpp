/*
 * Prepares three operations for the benchmark to run: a check-in, a checkout and a price quote.
 * Each builder picks its rows by SQL through one shared Shop, writes what the operation needs, and
 * returns JSON arguments that name those records by public id. The check-in and checkout also
 * carry SQL that puts their visit back, so that it can be run again from the same state. The tax
 * rate goes in before any builder runs.
 */
#include "front_desk_operations.h"

#include <fmt/format.h>

#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include "database/connection.h"
#include "large_shop.h"
#include "repository/visits/checkout_totals.h"

namespace tolvane::bench {
namespace {

// Must equal the amount written out in the checkout's discount charge, because the expected total
// is computed from this constant.
constexpr std::int64_t kDiscountCents = 500;
constexpr std::int64_t kTipCents = 1'000;
constexpr std::int64_t kCardCents = 5'000;
// Counts the one rule that matches as well: 49 that the pet fails, then the poodle rule.
constexpr int kPricingRules = 50;

// Writes and number lookups share one connection, while text() is given the file's path instead.
// Each exec is therefore left to commit by itself: a row still inside an open transaction could
// not be seen from another connection. The connection is optional only so that the constructor can
// check the opening before filling it.
class Shop {
 public:
  explicit Shop(const std::filesystem::path& database_file) : file_(database_file) {
    auto opened = database::open_connection(database_file);
    if (!opened) throw std::runtime_error(opened.error().technical_text());
    connection_.emplace(std::move(*opened));
  }
  void exec(const std::string& sql) { connection_->exec(sql); }
  std::int64_t number(const std::string& sql) { return connection_->query_int64(sql); }
  std::string text(std::string_view sql) const { return first_text(file_, sql); }

 private:
  std::filesystem::path file_;
  std::optional<database::Connection> connection_;
};

// A future visit, still scheduled, of an active pet of an active client with a groomer.
std::int64_t scheduled_visit(Shop& shop, int nth) {
  // The offset counts from zero, so 100 picks the 101st such visit by start time. Callers pass
  // different offsets to get different visits.
  return shop.number(fmt::format(
      "SELECT a.id FROM appointments a JOIN pets p ON p.id=a.pet_id JOIN clients c ON c.id=a.client_id "
      "WHERE a.status='scheduled' AND a.groomer_id IS NOT NULL AND p.status='active' AND c.account_status='active' "
      "ORDER BY a.starts_at LIMIT 1 OFFSET {}",
      nth));
}

std::string public_id(Shop& shop, std::string_view table, std::int64_t key) {
  // The table name goes into the SQL as it stands, so it must be a table with both id and
  // public_id columns.
  return shop.text(fmt::format("SELECT public_id FROM {} WHERE id={}", table, key));
}

// A stored before photo, linked to nothing yet; its public id.
std::string stored_photo(Shop& shop, int n) {
  // The number n fills the path, the file name and the checksum, keeping photos distinct. For n =
  // 1 the checksum is 63 zeros and a 1, the 64 characters of a SHA-256 in hex.
  shop.exec(
      fmt::format("INSERT INTO attachments (relative_path,original_filename,media_type,byte_size,sha256) "
                  "VALUES ('appointment/bench/{0}.jpg','before-{0}.jpg','image/jpeg',204800,printf('%064d',{0}))",
                  n));
  return public_id(shop, "attachments", shop.number("SELECT max(id) FROM attachments"));
}

BenchOperation check_in(Shop& shop) {
  const std::int64_t visit = scheduled_visit(shop, 100);
  const std::string photos[] = {stored_photo(shop, 1), stored_photo(shop, 2)};
  const std::string phone =
      shop.text(fmt::format("SELECT c.primary_phone FROM appointments a JOIN clients c ON c.id=a.client_id "
                            "WHERE a.id={}",
                            visit));
  // The phone sent is the one the client already has. The pickup time is the visit's end in
  // milliseconds cut to seconds, plus an hour, in UTC: 1700000000000 becomes 2023-11-14T23:13:20Z.
  const Json input = {
      {"requestedChanges", "A little shorter on the ears"},
      {"coatCondition", "Tangles behind the ears"},
      {"matting", "light"},
      {"skinObservations", "Dry patch on the back"},
      {"behavior", "Calm"},
      {"instructions", "No bows"},
      {"expectedPickupAt",
       shop.text(fmt::format("SELECT strftime('%Y-%m-%dT%H:%M:%SZ',ends_at/1000,'unixepoch','+1 hour') FROM "
                             "appointments WHERE id={}",
                             visit))},
      {"contactUpdates", {{"primaryPhone", phone}, {"email", "owner@example.com"}, {"preferredContactMethod", "sms"}}},
      {"beforePhotoIds", Json::array({photos[0], photos[1]})},
  };
  // Kept as subqueries because these rows exist only once the check-in has run; the ids are looked
  // up when the undo runs.
  const std::string record = fmt::format("(SELECT id FROM grooming_records WHERE appointment_id={})", visit);
  const std::string check_in_row = fmt::format("(SELECT id FROM appointment_check_ins WHERE appointment_id={})", visit);
  // Link rows go first: with the parent gone its subquery would give NULL and match no links. The
  // photos themselves stay, since the arguments name them again on the next run.
  const std::vector<std::string> undo = {
      "DELETE FROM grooming_record_attachments WHERE grooming_record_id=" + record,
      "DELETE FROM check_in_attachments WHERE check_in_id=" + check_in_row,
      fmt::format("DELETE FROM grooming_records WHERE appointment_id={}", visit),
      fmt::format("DELETE FROM appointment_check_ins WHERE appointment_id={}", visit),
      fmt::format("UPDATE appointments SET status='scheduled',checked_in_at=NULL,expected_pickup_at=NULL WHERE id={}",
                  visit),
  };
  return {.label = "checkInAppointment",
          .operation = "checkInAppointment",
          .arguments = Json::array({public_id(shop, "appointments", visit), input}),
          .undo_before_replay = undo,
          .undo_after_ours = undo,
          .show_query_plans = true};
}

BenchOperation checkout(Shop& shop) {
  const std::int64_t visit = scheduled_visit(shop, 200);
  // These two lines join those the visit already has, with sort orders 1 and 2. Original and
  // adjusted prices both start at the service's default.
  shop.exec(fmt::format(
      "INSERT INTO appointment_services (appointment_id,service_id,service_name_snapshot,duration_minutes,"
      "original_unit_price_minor,adjusted_unit_price_minor,taxable_snapshot,tax_rate_basis_points_snapshot,sort_order) "
      "SELECT {},id,name,default_duration_minutes,default_price_minor,default_price_minor,1,825,row_number() OVER () "
      "FROM services WHERE name IN ('Nail Trim','Teeth Brushing')",
      visit));
  shop.exec(
      fmt::format("UPDATE appointments SET status='ready_for_pickup',ready_for_pickup_at=ends_at WHERE id={}", visit));
  // Read after the insert above, so that the added lines are in the sum.
  const std::int64_t services = shop.number(fmt::format(
      "SELECT sum(adjusted_unit_price_minor*quantity) FROM appointment_services WHERE appointment_id={}", visit));
  // Tax is taken after the discount and before the tip. With services of 8500 cents at 825 basis
  // points, 8000 is taxed 660 and the total is 9660: 5000 by card and the remaining 4660 in cash.
  const std::int64_t tax = *repository::sales_tax_cents(services - kDiscountCents, kLargeShopTaxBasisPoints);
  const std::int64_t total = services - kDiscountCents + tax + kTipCents;
  const Json input = {
      {"appointmentId", public_id(shop, "appointments", visit)},
      {"charges", Json::array({{{"kind", "discount"}, {"description", "Loyalty discount"}, {"amountCents", 500}}})},
      {"tipCents", kTipCents},
      {"payments", Json::array({{{"method", "credit_card"}, {"amountCents", kCardCents}, {"reference", "Auth 0412"}},
                                {{"method", "cash"}, {"amountCents", total - kCardCents}}})},
  };
  // The visit's live sale, found through the one-live-sale-per-visit index rather than a pass over every sale.
  const std::string live_sale = fmt::format("appointment_id={} AND status<>'voided'", visit);
  const std::string sale = fmt::format("(SELECT id FROM transactions WHERE {})", live_sale);
  // Payments, discounts and items find the sale through its row, so the sale is deleted after
  // them. The visit returns to ready_for_pickup, the state set up above, not to scheduled.
  const std::vector<std::string> undo = {
      "DELETE FROM payments WHERE transaction_id=" + sale,
      "DELETE FROM transaction_discounts WHERE transaction_id=" + sale,
      "DELETE FROM transaction_items WHERE transaction_id=" + sale,
      "DELETE FROM transactions WHERE " + live_sale,
      fmt::format("UPDATE appointments SET status='ready_for_pickup',completed_at=NULL WHERE id={}", visit),
  };
  return {.label = "completeCheckout",
          .operation = "completeCheckout",
          .arguments = Json::array({input}),
          .undo_before_replay = undo,
          .undo_after_ours = undo,
          .show_query_plans = true};
}

// Fifty rules of the full groom, by priority; the pet, a medium poodle, meets only the last.
BenchOperation quote(Shop& shop) {
  // The column is pasted into the INSERT as a column name, so each of these rules tests a single
  // column.
  struct Condition {
    const char* column;
    const char* value;
  };
  static constexpr Condition kNeverMet[] = {{"pet_size", "giant"},
                                            {"species", "cat"},
                                            {"breed", "Samoyed"},
                                            {"coat_condition", "pelted"},
                                            {"pet_size", "toy"}};
  const std::int64_t service = shop.number("SELECT id FROM services WHERE name='Full Groom'");
  for (int rule = 1; rule < kPricingRules; ++rule) {
    // The remainder cycles through the five conditions: rule 1 takes the cat, rule 5 the giant
    // size, rule 49 the toy size.
    const Condition& condition = kNeverMet[rule % std::size(kNeverMet)];
    // Priorities run from 49 down to 1, leaving 0 for the rule that matches. Rule 1 would add 100
    // cents and 1 minute.
    shop.exec(fmt::format(
        "INSERT INTO service_pricing_rules (service_id,name,{},price_delta_minor,duration_delta_minutes,priority) "
        "VALUES ({},'Rule {}','{}',{},{},{})",
        condition.column, service, rule, condition.value, rule * 100, rule, kPricingRules - rule));
  }
  // The breed is in lower case while the pet's is 'Poodle', so this rule matches only if case is
  // ignored.
  shop.exec(fmt::format(
      "INSERT INTO service_pricing_rules (service_id,name,species,breed,price_delta_minor,duration_delta_minutes,"
      "minimum_additional_minutes,priority) VALUES ({},'Poodles','dog','poodle',1500,15,20,0)",
      service));
  const std::int64_t pet =
      shop.number("SELECT id FROM pets WHERE species='dog' AND breed='Poodle' AND status='active' ORDER BY id LIMIT 1");
  // A fixed weight of 15 kg and a curly coat keep the quote independent of what the generated pet
  // had.
  shop.exec(fmt::format("UPDATE pets SET weight_grams=15000,coat_condition='Curly' WHERE id={}", pet));
  return {.label = "quoteServicePrice",
          .operation = "quoteServicePrice",
          .arguments = Json::array({public_id(shop, "services", service), public_id(shop, "pets", pet)}),
          .show_query_plans = true};
}

}  // namespace

// Needs a fresh working copy: a second call on the same file would try to insert the tax rate and
// the pricing rules again.
std::vector<BenchOperation> front_desk_operations(const std::filesystem::path& database_file) {
  Shop shop(database_file);
  shop.exec(
      fmt::format("INSERT INTO tax_rates (name,rate_basis_points,is_default,is_active) VALUES ('Sales Tax',{},1,1)",
                  kLargeShopTaxBasisPoints));
  // A braced list is evaluated left to right, so the check-in picks its visit before the checkout
  // takes one out of the scheduled ones.
  return {check_in(shop), checkout(shop), quote(shop)};
}

}  // namespace tolvane::bench
