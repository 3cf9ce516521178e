/*
 * Writes the rows that go with an appointment through six INSERT statements, prepared once and
 * reused for each visit. The booked line comes first, since its key is what a completed visit
 * carries into its grooming service and sale item. Child rows take their parent's key from the
 * connection's last insert, so the order of the inserts matters. No SQL transaction is opened
 * here; grouping the writes is left to the caller.
 */
#include "visit_rows.h"

#include <fmt/format.h>

#include "large_shop.h"

namespace tolvane::bench {

// Preparing needs the tables to exist already, and the connection must outlive this object. A
// repeated parameter fills several columns from one value: in the sale, ?7 is both total and
// amount paid, so each sale is paid in full.
VisitRows::VisitRows(database::Connection& connection)
    : connection_(connection),
      line_(connection.prepare(
          "INSERT INTO appointment_services (appointment_id, service_id, service_name_snapshot, duration_minutes, "
          "original_unit_price_minor, adjusted_unit_price_minor, taxable_snapshot, tax_rate_basis_points_snapshot, "
          "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?5, 1, 825, ?6, ?6)")),
      grooming_record_(connection.prepare(
          "INSERT INTO grooming_records (appointment_id, pet_id, groomer_id, groomed_at, completed_at, "
          "total_price_minor, haircut_style, shampoo, created_at, updated_at) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'Oatmeal', ?4, ?5)")),
      grooming_service_(connection.prepare(
          "INSERT INTO grooming_record_services (grooming_record_id, appointment_service_id, service_id, "
          "service_name_snapshot, price_minor) VALUES (?1, ?2, ?3, ?4, ?5)")),
      transaction_(connection.prepare(
          "INSERT INTO transactions (receipt_number, appointment_id, client_id, status, subtotal_minor, tax_minor, "
          "tip_minor, total_minor, amount_paid_minor, completed_at, created_at, updated_at) "
          "VALUES (?1, ?2, ?3, 'completed', ?4, ?5, ?6, ?7, ?7, ?8, ?8, ?8)")),
      item_(connection.prepare(
          "INSERT INTO transaction_items (transaction_id, appointment_service_id, service_id, item_type, description, "
          "original_unit_price_minor, adjusted_unit_price_minor, adjustment_reason, taxable, tax_rate_basis_points, "
          "line_total_minor, sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?8, ?9, ?6, ?10)")),
      payment_(connection.prepare(
          "INSERT INTO payments (transaction_id, method, amount_minor, provider_reference, paid_at, created_at, "
          "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?5, ?5)")) {}

std::int64_t VisitRows::add_service_line(std::int64_t appointment_id, const VisitService& service,
                                         std::int64_t created_at) {
  // SQLite refuses new bindings on a statement that has been stepped and not reset, hence the
  // reset before each reuse.
  line_.reset();
  line_.bind_all(appointment_id, service.service_id, service.name, service.minutes, service.price_cents, created_at)
      .run();
  return connection_.last_insert_rowid();
}

void VisitRows::add_completed_visit(const CompletedVisit& visit, const VisitService& service,
                                    std::string_view haircut) {
  grooming_record_.reset();
  grooming_record_
      .bind_all(visit.appointment_id, visit.pet_id, visit.groomer_id, visit.started_at, visit.completed_at,
                service.price_cents, haircut)
      .run();
  // Read before the next insert on this connection, which would replace the key.
  const std::int64_t record_id = connection_.last_insert_rowid();
  grooming_service_.reset();
  grooming_service_
      .bind_all(record_id, visit.appointment_service_id, service.service_id, service.name, service.price_cents)
      .run();

  // Adding half the divisor rounds to the nearest cent, halves up: at 825 basis points, 200 cents
  // give 170'000 / 10'000 = 17, not 16.
  const std::int64_t tax = (service.price_cents * kLargeShopTaxBasisPoints + 5'000) / 10'000;
  // Integer division drops the fraction, so 6'555 cents give a tip of 655.
  const std::int64_t tip = service.price_cents / 10;
  const std::int64_t total = service.price_cents + tax + tip;
  transaction_.reset();
  transaction_
      .bind_all(fmt::format("TV-{}-{:06}", visit.completed_at, visit.appointment_id), visit.appointment_id,
                visit.client_id, service.price_cents, tax, tip, total, visit.completed_at)
      .run();
  const std::int64_t transaction_id = connection_.last_insert_rowid();
  item_.reset();
  item_
      .bind_all(transaction_id, visit.appointment_service_id, service.service_id, "service", service.name,
                service.price_cents, "", 1, kLargeShopTaxBasisPoints, 0)
      .run();
  // Tax is a second item with no service keys, sorted after the service. The tip has no item, so
  // the items add up to the total less the tip.
  item_.reset();
  item_.bind_all(transaction_id, nullptr, nullptr, "adjustment", "Sales tax", tax, "tolvane:tax", 0, 0, 1).run();
  payment_.reset();
  // Every third appointment id pays cash with an empty reference: 9 is cash, 10 is a card with
  // AUTH000010.
  const bool by_card = visit.appointment_id % 3 != 0;
  payment_
      .bind_all(transaction_id, by_card ? "credit_card" : "cash", total,
                by_card ? fmt::format("AUTH{:06}", visit.appointment_id) : std::string(), visit.completed_at)
      .run();
}

}  // namespace tolvane::bench
