/*
 * Turns a visit that is ready for pickup into a completed sale. Payments are screened first; then,
 * inside one transaction, the visit's state is checked, its stored service lines are priced, the
 * payments are matched to the total, and only then are rows written. The writing step trusts the
 * earlier ones: it looks up charge kinds without a check and records the total as fully paid. The
 * sale is finally read back from the database, and that copy is both audited and returned.
 */
#include "repository/visits/checkout.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "repository/core/audit.h"
#include "repository/core/repository_connection.h"
#include "repository/core/validators.h"
#include "repository/visits/checkout_totals.h"
#include "repository/visits/payment_screening.h"
#include "repository/visits/visit_appointment.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Charges are listed after the service lines, the tax line after the charges.
constexpr std::int64_t kFirstChargeSortOrder = 10'000;

// The inner select gives NULL when no rate is both default and active; the coalesce turns that
// into 0, so such a sale carries no tax.
constexpr std::string_view kSelectDefaultRate =
    "SELECT coalesce((SELECT rate_basis_points FROM tax_rates WHERE is_default=1 AND is_active=1 LIMIT 1),0)";

// Uses the adjusted price, not the original one. Two units at 4500 and one at 1200 give 10200. A
// sum over no rows is NULL in SQL, hence the coalesce to 0.
constexpr std::string_view kSelectServicesSubtotal =
    "SELECT coalesce(sum(adjusted_unit_price_minor*quantity),0) FROM appointment_services WHERE appointment_id=?1";

// The same sum limited to lines flagged taxable; it feeds the tax base, while the full sum feeds
// the subtotal.
constexpr std::string_view kSelectTaxableSubtotal =
    "SELECT coalesce(sum(adjusted_unit_price_minor*quantity),0) FROM appointment_services "
    "WHERE appointment_id=?1 AND taxable_snapshot=1";

// A voided sale does not count, so it does not block a new checkout of the same appointment.
constexpr std::string_view kHasLiveTransaction =
    "SELECT EXISTS(SELECT 1 FROM transactions WHERE appointment_id=?1 AND status<>'voided')";

// ?8 fills both the total and the amount paid, and the balance is a literal 0. This holds only
// because check_payments_match has already required the two to be equal.
constexpr std::string_view kInsertTransaction =
    "INSERT INTO transactions(appointment_id,client_id,status,subtotal_minor,discount_minor,adjustment_minor,"
    "tax_minor,tip_minor,total_minor,amount_paid_minor,balance_due_minor,completed_at,created_at,updated_at) "
    "VALUES (?1,?2,'completed',?3,?4,?5,?6,?7,?8,?8,0,?9,?9,?9)";

// The number contains the row's own id, so it can be set only after the insert. Six digits is a
// minimum width: id 1234567 is printed in full.
constexpr std::string_view kSetReceiptNumber =
    "UPDATE transactions SET receipt_number=printf('TV-%d-%06d',?1,id) WHERE id=?2";

// ?1 the transaction, ?2 the rate, ?3 now, ?4 the appointment. The per-line
// tax is informational; the sale's tax is computed once on the whole sale.
constexpr std::string_view kCopyServiceLines =
    "INSERT INTO transaction_items(transaction_id,appointment_service_id,service_id,item_type,description,"
    "quantity_milli,original_unit_price_minor,adjusted_unit_price_minor,adjustment_reason,taxable,"
    "tax_rate_basis_points,tax_minor,line_total_minor,assigned_groomer_id,sort_order,created_at) "
    "SELECT ?1,id,service_id,'service',service_name_snapshot,quantity*1000,original_unit_price_minor,"
    "adjusted_unit_price_minor,adjustment_reason,taxable_snapshot,?2,"
    "CASE WHEN taxable_snapshot=1 THEN (adjusted_unit_price_minor*quantity*?2+5000)/10000 ELSE 0 END,"
    "adjusted_unit_price_minor*quantity,assigned_groomer_id,sort_order,?3 "
    "FROM appointment_services WHERE appointment_id=?4";

// A line of one unit that is not a service: a charge, a discount or the tax.
constexpr std::string_view kInsertOtherLine =
    "INSERT INTO transaction_items(transaction_id,item_type,description,quantity_milli,original_unit_price_minor,"
    "adjusted_unit_price_minor,line_total_minor,adjustment_reason,taxable,tax_rate_basis_points,tax_minor,"
    "sort_order,created_at) VALUES (?1,?2,?3,1000,?4,?4,?4,?5,?6,?7,?8,?9,?10)";

// Stores the discount as a positive amount, while its item line carries the same amount as a
// negative.
constexpr std::string_view kInsertDiscount =
    "INSERT INTO transaction_discounts(transaction_id,name_snapshot,discount_type,amount_minor,reason,created_at) "
    "VALUES (?1,?2,'manual',?3,?4,?5)";

constexpr std::string_view kInsertPayment =
    "INSERT INTO payments(transaction_id,method,status,amount_minor,provider_reference,paid_at,created_at,"
    "updated_at) VALUES (?1,?2,'completed',?3,?4,?5,?5,?5)";

// Leaving ready_for_pickup also makes a second checkout of this appointment fail the status check.
constexpr std::string_view kCompleteAppointment =
    "UPDATE appointments SET status='completed',completed_at=?1,updated_at=?1 WHERE id=?2";

// Runs a query for one integer. `bound` fills ?1 and is left out for SQL without a parameter, such
// as kSelectDefaultRate; no row counts as 0.
RepositoryResult<std::int64_t> single_number(database::Connection& connection, std::string_view sql,
                                             std::optional<std::int64_t> bound = std::nullopt) {
  return returning_repository_errors([&]() -> RepositoryResult<std::int64_t> {
    auto select = connection.prepare(sql);
    if (bound) select.bind_int64(1, *bound);
    return select.step() ? select.column_int64(0) : 0;
  });
}

RepositoryResult<CheckoutLines> appointment_lines(database::Connection& connection, std::int64_t appointment_key) {
  auto rate = default_tax_rate_basis_points(connection);
  if (!rate) return Unexpected(std::move(rate).error());
  auto services = appointment_services_subtotal(connection, appointment_key);
  if (!services) return Unexpected(std::move(services).error());
  auto taxable_services = appointment_taxable_subtotal(connection, appointment_key);
  if (!taxable_services) return Unexpected(std::move(taxable_services).error());
  return CheckoutLines{.rate = *rate, .services = *services, .taxable_services = *taxable_services};
}

// The payments must cover the amount due exactly; a sale of 0 needs none.
RepositoryResult<void> check_payments_match(const std::vector<CheckoutPaymentInput>& payments, std::int64_t total) {
  // Summed with overflow checks. For 9243 due, payments of 5000 and 4243 pass; 5000 and 4000 are
  // refused with "Payments total 9000 cents, but 9243 cents is due."
  std::int64_t paid = 0;
  for (const CheckoutPaymentInput& payment : payments) {
    auto sum = checked_add(paid, payment.amount_cents);
    if (!sum) return Unexpected(std::move(sum).error());
    paid = *sum;
  }
  // Tested before the comparison so that an empty list gets its own sentence instead of "Payments
  // total 0 cents".
  if (payments.empty() && total != 0) return Unexpected(RepositoryError::validation("Record at least one payment."));
  // Overpaying is refused as well as underpaying; no change or credit is recorded.
  if (paid != total)
    return Unexpected(
        RepositoryError::validation(fmt::format("Payments total {} cents, but {} cents is due.", paid, total)));
  return {};
}

// Writes the sale and answers its key; every row is stamped `now`.
std::int64_t store_sale(database::Connection& connection, std::int64_t appointment_key, const VisitAppointment& visit,
                        const CheckoutLines& lines, const CheckoutTotals& totals, const CompleteCheckoutInput& input,
                        std::int64_t now) {
  // The transaction row goes first because the item, discount and payment rows carry its key.
  connection.prepare(kInsertTransaction)
      .bind_all(appointment_key, visit.client_key, totals.subtotal, totals.discount_total, totals.adjustment_total,
                totals.tax, totals.tip, totals.total, now)
      .run();
  // Must be read before the next insert, since SQLite replaces this value with each new row; the
  // receipt number's update does not affect it.
  const std::int64_t transaction_key = connection.last_insert_rowid();
  assign_receipt_number(connection, transaction_key, now);
  // Copies the lines inside the database. A quantity of 2 is stored as 2000 thousandths, and a
  // taxable line of 4550 at 825 basis points gets (4550*825+5000)/10000 = 375 as its tax.
  connection.prepare(kCopyServiceLines).bind_all(transaction_key, lines.rate, now, appointment_key).run();

  // Two charges take 10000 and 10001, and the tax line then takes 10002.
  std::int64_t sort_order = kFirstChargeSortOrder;
  for (const CheckoutChargeInput& charge : input.charges.value_or(std::vector<CheckoutChargeInput>{})) {
    // The lookup cannot come back null here, because checkout_totals has already refused unknown
    // kinds. Call store_sale only with charges that passed it.
    const CheckoutChargeKind& kind = *find_checkout_charge_kind(charge.kind);
    const std::string description(trim_white_space(charge.description));
    // A discount of 500 is written as -500. Adjustments, discounts, coupons and the tax line share
    // the item type "adjustment", so the "tolvane:" reason is what tells them apart. The line's
    // own tax is 0 because the sale's tax has a separate line.
    connection.prepare(kInsertOtherLine)
        .bind_all(transaction_key, kind.item_type, description, signed_line_amount(kind, charge.amount_cents),
                  "tolvane:" + charge.kind, charge.taxable.value_or(false), lines.rate, 0, sort_order++, now)
        .run();
    if (kind.is_discount) {
      connection.prepare(kInsertDiscount)
          .bind_all(transaction_key, description, charge.amount_cents, charge.kind, now)
          .run();
    }
  }
  // A sale without tax gets no tax line.
  if (totals.tax > 0) {
    connection.prepare(kInsertOtherLine)
        .bind_all(transaction_key, "adjustment", "Tax", totals.tax, "tolvane:tax", false, lines.rate, totals.tax,
                  sort_order, now)
        .run();
  }
  for (const CheckoutPaymentInput& payment : input.payments) {
    connection.prepare(kInsertPayment)
        .bind_all(transaction_key, payment.method, payment.amount_cents, trimmed_or_empty(payment.reference), now)
        .run();
  }
  // Shares `now` with the sale, so the appointment and its transaction show the same completion
  // time.
  connection.prepare(kCompleteAppointment).bind_all(now, appointment_key).run();
  return transaction_key;
}

}  // namespace

// The row must already exist; an unknown key updates nothing. A receipt number already on the row
// is overwritten.
void assign_receipt_number(database::Connection& connection, std::int64_t transaction_key, std::int64_t at) {
  connection.prepare(kSetReceiptNumber).bind_all(at, transaction_key).run();
}

RepositoryResult<std::int64_t> default_tax_rate_basis_points(database::Connection& connection) {
  return single_number(connection, kSelectDefaultRate);
}

// Answers 0 for an appointment without service lines.
RepositoryResult<std::int64_t> appointment_services_subtotal(database::Connection& connection,
                                                             std::int64_t appointment_key) {
  return single_number(connection, kSelectServicesSubtotal, appointment_key);
}

RepositoryResult<std::int64_t> appointment_taxable_subtotal(database::Connection& connection,
                                                            std::int64_t appointment_key) {
  return single_number(connection, kSelectTaxableSubtotal, appointment_key);
}

RepositoryResult<Transaction> complete_checkout(const std::filesystem::path& database_path,
                                                const CompleteCheckoutInput& input) {
  // Screening comes before the transaction is opened, so a refused payment ends the call without
  // any write. The first refusal decides the error.
  for (const CheckoutPaymentInput& payment : input.payments)
    if (auto screened = screen_payment(payment); !screened) return Unexpected(std::move(screened).error());

  return write_record_in_transaction(
      database_path, "appointments", input.appointment_id,
      [&](database::Connection& connection, std::int64_t appointment_key) -> RepositoryResult<Transaction> {
        auto visit = read_visit_appointment(connection, appointment_key);
        if (!visit) return Unexpected(std::move(visit).error());
        // Checked in the same transaction that later sets the status to completed.
        if (visit->status != "ready_for_pickup")
          return Unexpected(RepositoryError::invalid_state("Mark the pet ready for pickup before checkout."));
        // Separate from the status check: it catches an appointment that is ready for pickup while
        // a sale that was not voided still exists for it.
        auto checked_out = single_number(connection, kHasLiveTransaction, appointment_key);
        if (!checked_out) return Unexpected(std::move(checked_out).error());
        if (*checked_out != 0)
          return Unexpected(RepositoryError::conflict("This appointment has already been checked out."));

        // Prices come from the stored service lines, not from the desk's input, which supplies
        // only charges, tip and payments.
        auto lines = appointment_lines(connection, appointment_key);
        if (!lines) return Unexpected(std::move(lines).error());
        // Also validates the charges and the tip, so it has to succeed before store_sale runs.
        auto totals =
            checkout_totals(*lines, input.charges.value_or(std::vector<CheckoutChargeInput>{}), input.tip_cents);
        if (!totals) return Unexpected(std::move(totals).error());
        if (auto matched = check_payments_match(input.payments, totals->total); !matched)
          return Unexpected(std::move(matched).error());

        // The clock is read once, so the receipt number and the rows' timestamps agree.
        const std::int64_t transaction_key =
            store_sale(connection, appointment_key, *visit, *lines, *totals, input, now_unix_ms());
        // Two layers to unwrap: the outer one holds a read error, the inner one is empty when no
        // such transaction is found.
        auto transaction = load_transaction(connection, transaction_key);
        if (!transaction) return Unexpected(std::move(transaction).error());
        if (!*transaction) return Unexpected(RepositoryError::not_found("transaction"));
        if (auto audited = audit_checkout_completed(connection, transaction_key, (*transaction)->id, **transaction);
            !audited)
          return Unexpected(std::move(audited).error());
        return std::move(**transaction);
      });
}

RepositoryResult<void> audit_checkout_completed(database::Connection& connection, std::int64_t transaction_key,
                                                std::string_view transaction_public_id,
                                                const Transaction& transaction) {
  return insert_audit_log_entry(
      connection, {"checkout.completed", "transaction", transaction_key, transaction_public_id, "Checkout completed"},
      transaction_record_json(transaction));
}

// Input that cannot be decoded is answered before the database is touched.
RepositoryResult<Json> handle_complete_checkout(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<CompleteCheckoutInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  auto transaction = complete_checkout(context.database_file, *input);
  if (!transaction) return Unexpected(std::move(transaction).error());
  return Json(*transaction);
}

}  // namespace tolvane::repository
