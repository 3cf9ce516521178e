/*
 * Works out what a checkout costs, without touching the database. One pass over the charges
 * validates each and adds it to the miscellaneous, adjustment or discount total; the tax and the
 * amount due are then derived from those totals and the service sums. Sums are overflow-checked
 * and return an error instead of wrapping. The table of charge kinds drives the sign and tax
 * treatment here and the item type of the stored lines.
 */
#include "repository/visits/checkout_totals.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "repository/core/validators.h"

namespace tolvane::repository {
namespace {

constexpr std::int64_t kBasisPoints = 10'000;
// Added before the division so that the truncated quotient is rounded to the nearest cent, with
// halves going up.
constexpr std::int64_t kHalfCent = kBasisPoints / 2;

// Each row gives the word the desk sends, the item type stored on the line, and whether the amount
// is taken off the sale.
constexpr std::array<CheckoutChargeKind, 4> kChargeKinds{{
    {"misc", "miscellaneous", false},
    {"adjustment", "adjustment", false},
    {"discount", "adjustment", true},
    {"coupon", "adjustment", true},
}};

// The amount rule of each kind: a miscellaneous charge, a discount and a
// coupon are positive; an adjustment has either sign but is not zero.
RepositoryResult<void> check_charge_amount(const CheckoutChargeKind& kind, std::int64_t amount_cents) {
  // Handled first because the positive-amount test below would refuse a negative adjustment.
  if (kind.word == "adjustment") {
    if (amount_cents == 0) return Unexpected(RepositoryError::validation("An adjustment cannot be zero."));
    return {};
  }
  if (amount_cents >= 1) return {};
  if (kind.is_discount)
    return Unexpected(RepositoryError::validation("Discounts and coupons must be positive amounts."));
  return Unexpected(RepositoryError::validation("Miscellaneous charges must be positive."));
}

// Clamps instead of failing. The result only feeds sales_tax_cents, which treats anything below
// zero as 0, so a clamped low value gives the same tax as the exact one would.
std::int64_t saturating_subtract(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

// Adds `amount` to `sum`, checked.
RepositoryResult<void> add_to(std::int64_t& sum, std::int64_t amount) {
  // On overflow `sum` keeps its old value.
  auto added = checked_add(sum, amount);
  if (!added) return Unexpected(std::move(added).error());
  sum = *added;
  return {};
}

}  // namespace

// Case and spaces matter: "Misc" is not found. The pointer refers to the constant table, so it
// stays valid and must not be freed.
const CheckoutChargeKind* find_checkout_charge_kind(std::string_view word) {
  const auto* kind = std::find_if(kChargeKinds.begin(), kChargeKinds.end(),
                                  [&](const CheckoutChargeKind& candidate) { return candidate.word == word; });
  return kind == kChargeKinds.end() ? nullptr : kind;
}

// Negation cannot overflow for a checked charge, because a discount or coupon is at least 1.
std::int64_t signed_line_amount(const CheckoutChargeKind& kind, std::int64_t amount_cents) {
  return kind.is_discount ? -amount_cents : amount_cents;
}

// At 825 basis points, 200 cents give 165000, plus 5000 is 170000, divided by 10000 is 17: the
// exact 16.5 is rounded up. A base below zero is taxed as 0, never refunded.
RepositoryResult<std::int64_t> sales_tax_cents(std::int64_t taxable_cents, std::int64_t rate_basis_points) {
  auto product = checked_multiply(std::max<std::int64_t>(taxable_cents, 0), rate_basis_points);
  if (!product) return product;
  auto rounded = checked_add(*product, kHalfCent);
  if (!rounded) return rounded;
  return *rounded / kBasisPoints;
}

RepositoryResult<CheckoutTotals> checkout_totals(const CheckoutLines& lines,
                                                 const std::vector<CheckoutChargeInput>& charges,
                                                 std::optional<std::int64_t> tip_cents) {
  CheckoutTotals totals;
  std::int64_t taxable_charges = 0;
  for (const CheckoutChargeInput& charge : charges) {
    if (auto described = required_text(charge.description, "Charge description"); !described)
      return Unexpected(std::move(described).error());
    const CheckoutChargeKind* kind = find_checkout_charge_kind(charge.kind);
    if (kind == nullptr) return Unexpected(RepositoryError::validation("Choose a valid checkout charge type."));
    if (auto checked = check_charge_amount(*kind, charge.amount_cents); !checked)
      return Unexpected(std::move(checked).error());
    // A reference, so the addition below lands directly in the matching total.
    std::int64_t& sum = kind->is_discount ? totals.discount_total
                                          : (kind->word == "misc" ? totals.misc_total : totals.adjustment_total);
    if (auto added = add_to(sum, charge.amount_cents); !added) return Unexpected(std::move(added).error());
    // The taxable flag of a discount or coupon is ignored, since discounts are taken off the tax
    // base as a whole further down. A negative taxable adjustment lowers the base here.
    if (!kind->is_discount && charge.taxable.value_or(false)) {
      if (auto added = add_to(taxable_charges, charge.amount_cents); !added)
        return Unexpected(std::move(added).error());
    }
  }

  // The subtotal covers services and miscellaneous charges; adjustments and discounts are kept
  // apart and enter only the total.
  auto subtotal = checked_add(lines.services, totals.misc_total);
  if (!subtotal) return Unexpected(std::move(subtotal).error());
  totals.subtotal = *subtotal;
  auto taxable_base = checked_add(lines.taxable_services, taxable_charges);
  if (!taxable_base) return Unexpected(std::move(taxable_base).error());
  // The full discount reduces the taxable part, even when some services are untaxed. With 6000
  // taxable out of 9000, a discount of 500 and a rate of 825, the base is 5500 and the tax 454; a
  // tip of 1000 then makes the total 9000-500+454+1000 = 9954.
  auto tax = sales_tax_cents(saturating_subtract(*taxable_base, totals.discount_total), lines.rate);
  if (!tax) return Unexpected(std::move(tax).error());
  totals.tax = *tax;
  totals.tip = tip_cents.value_or(0);
  if (totals.tip < 0) return Unexpected(RepositoryError::validation("Tip cannot be negative."));

  auto less_discounts = checked_add(totals.subtotal, -totals.discount_total);
  if (!less_discounts) return Unexpected(std::move(less_discounts).error());
  auto before_tax_and_tip = checked_add(*less_discounts, totals.adjustment_total);
  if (!before_tax_and_tip) return Unexpected(std::move(before_tax_and_tip).error());
  auto tax_and_tip = checked_add(totals.tax, totals.tip);
  if (!tax_and_tip) return Unexpected(std::move(tax_and_tip).error());
  auto total = checked_add(*before_tax_and_tip, *tax_and_tip);
  if (!total) return Unexpected(std::move(total).error());
  // Tested before tax and tip so that a tip cannot hide an excessive discount: 3000 less 3500 is
  // refused even with a tip of 1000. Exactly 0 is allowed.
  if (*before_tax_and_tip < 0)
    return Unexpected(RepositoryError::validation("Discounts cannot make the checkout total negative."));
  totals.total = *total;
  return totals;
}

}  // namespace tolvane::repository
