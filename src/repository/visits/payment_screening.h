// The checks each payment passes before checkout touches the database.
// Payments are recorded, not processed, so a reference may only be a
// provider's receipt or token: card numbers, CVVs and track data are refused
// and never stored.
//
//   if (auto screened = screen_payment(payment); !screened) return Unexpected(screened.error());
#pragma once

#include <string_view>

#include "repository/core/repository_error.h"
#include "repository/visits/checkout_input.h"

namespace tolvane::repository {

// True when `reference` names card data: "cvv", "cvc", "magnetic stripe",
// "track 1" or "track 2" in any letter case, the two words of the last three
// apart by any white space or none ("TRACK2", "Magnetic  Stripe"), or twelve
// decimal digits of any script in a row (util/decimal_digits.h). Characters that are neither letters nor digits
// (spaces, dashes, dots, slashes, ...) may separate the digits of a run; a
// letter ends it.
[[nodiscard]] bool holds_card_data(std::string_view reference);

// In this order: the amount at least 1, a known method, no card data in the
// reference, a reference of at most 160 characters; the first failure is its
// Validation sentence.
[[nodiscard]] RepositoryResult<void> screen_payment(const CheckoutPaymentInput& payment);

}  // namespace tolvane::repository
