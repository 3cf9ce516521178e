// The most a visit's services may add up to: what checkout can still total.
// Checkout taxes the services at the shop's rate, at most 100 % (10,000 basis
// points), as (taxable × rate + 5,000) ÷ 10,000 in signed 64 bits, and adds
// the tax to them; a services total above this limit would make that sum
// overflow, so every checkout of the visit would fail. Booking (with its price
// overrides), a later price override and a service's own price are held to it
// and refused with the sentence checkout would give.
//
//   if (auto payable = check_visit_price(expected_price); !payable) return Unexpected(payable.error());
#pragma once

#include <cstdint>
#include <limits>

#include "repository/core/repository_error.h"

namespace tolvane::repository {

inline constexpr std::int64_t kHighestTaxRateBasisPoints = 10'000;
inline constexpr std::int64_t kMostVisitPriceCents =
    (std::numeric_limits<std::int64_t>::max() - kHighestTaxRateBasisPoints / 2) / kHighestTaxRateBasisPoints;

// NumberOutOfRange ("One of the entered numbers is too large.") above kMostVisitPriceCents.
[[nodiscard]] inline RepositoryResult<void> check_visit_price(std::int64_t cents) {
  if (cents > kMostVisitPriceCents) return Unexpected(RepositoryError::number_out_of_range());
  return {};
}

}  // namespace tolvane::repository
