// The money arithmetic of a checkout, apart from the database: the desk's
// charges checked and summed, the sales tax on the whole sale, the tip and
// the total. Every amount is a signed 64-bit count of minor units and every
// step is checked: an amount that leaves the range is NumberOutOfRange, never
// a wrapped number.
//
//   auto totals = checkout_totals({.rate = 825, .services = 10'000, .taxable_services = 10'000}, charges, tip);
//   totals->tax;    // 743 with a 1,000 discount: 9,000 taxed at 8.25 %, 742.5 rounded up
//   totals->total;  // 9,743
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "repository/core/repository_error.h"
#include "repository/visits/checkout_input.h"

namespace tolvane::repository {

// What a charge kind does to the sale.
struct CheckoutChargeKind {
  std::string_view word;       // "misc", "adjustment", "discount", "coupon"
  std::string_view item_type;  // transaction_items.item_type: "miscellaneous" or "adjustment"
  bool is_discount = false;    // taken off the sale (a negative line and a discount row) and never taxed
};

// The kind named exactly `word`, or none.
[[nodiscard]] const CheckoutChargeKind* find_checkout_charge_kind(std::string_view word);

// The line amount of a charge of `kind`: a discount's is negative.
[[nodiscard]] std::int64_t signed_line_amount(const CheckoutChargeKind& kind, std::int64_t amount_cents);

// Sales tax on `taxable_cents` at `rate_basis_points`, rounded to the cent with
// halves up: (taxable × rate + 5,000) ÷ 10,000; nothing on a negative amount.
[[nodiscard]] RepositoryResult<std::int64_t> sales_tax_cents(std::int64_t taxable_cents,
                                                             std::int64_t rate_basis_points);

// The appointment's side of the sale.
struct CheckoutLines {
  std::int64_t rate = 0;              // basis points of the shop's default tax rate
  std::int64_t services = 0;          // its service lines: unit price × quantity
  std::int64_t taxable_services = 0;  // the same over its taxable lines
};

struct CheckoutTotals {
  std::int64_t misc_total = 0;
  std::int64_t adjustment_total = 0;  // either sign
  std::int64_t discount_total = 0;    // discounts and coupons
  std::int64_t subtotal = 0;          // services and miscellaneous charges
  std::int64_t tax = 0;
  std::int64_t tip = 0;
  std::int64_t total = 0;
};

// Checks each charge in order (a description, a known kind, its amount rule),
// computes the tax once on the whole sale (taxable services and taxable misc
// and adjustment charges, less every discount, not below 0), checks the tip,
// and refuses a sale whose services and charges, less discounts and
// adjustments, fall below 0 ("Discounts cannot make the checkout total
// negative."), so that a discount is never taken out of the tip.
[[nodiscard]] RepositoryResult<CheckoutTotals> checkout_totals(const CheckoutLines& lines,
                                                               const std::vector<CheckoutChargeInput>& charges,
                                                               std::optional<std::int64_t> tip_cents);

}  // namespace tolvane::repository
