// What the desk sends to close a visit (completeCheckout): the appointment,
// extra charges, the tip and the payments received. Amounts are minor units.
//
//   {"appointmentId": "…", "charges": [{"kind": "discount", "description": "Loyalty", "amountCents": 500}],
//    "tipCents": 1000, "payments": [{"method": "credit_card", "amountCents": 9243, "reference": "Auth 0412"}]}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "repository/core/decode.h"

namespace tolvane::repository {

struct CheckoutChargeInput {
  std::string kind;  // "misc", "adjustment", "discount", "coupon", matched exactly
  std::string description;
  std::int64_t amount_cents = 0;  // as entered: a discount or coupon is sent positive
  std::optional<bool> taxable;    // absent: not taxable
};

struct CheckoutPaymentInput {
  std::string method;  // "cash", "check", "other", "debit_card", "credit_card"
  std::int64_t amount_cents = 0;
  std::optional<std::string> reference;  // a provider receipt or token reference, never card data
};

// completeCheckout's record (label "checkout").
struct CompleteCheckoutInput {
  std::string appointment_id;
  std::optional<std::vector<CheckoutChargeInput>> charges;
  std::optional<std::int64_t> tip_cents;
  std::vector<CheckoutPaymentInput> payments;  // in the order received
};

template <>
struct InputRecord<CheckoutChargeInput> {
  using R = CheckoutChargeInput;
  static constexpr auto layout =
      record_layout<R>("CheckoutChargeInput", field("kind", &R::kind), field("description", &R::description),
                       field("amountCents", &R::amount_cents), field("taxable", &R::taxable));
};

template <>
struct InputRecord<CheckoutPaymentInput> {
  using R = CheckoutPaymentInput;
  static constexpr auto layout =
      record_layout<R>("CheckoutPaymentInput", field("method", &R::method), field("amountCents", &R::amount_cents),
                       field("reference", &R::reference));
};

template <>
struct InputRecord<CompleteCheckoutInput> {
  using R = CompleteCheckoutInput;
  static constexpr auto layout = record_layout<R>("CompleteCheckoutInput", field("appointmentId", &R::appointment_id),
                                                  field("charges", &R::charges), field("tipCents", &R::tip_cents),
                                                  field("payments", &R::payments));
};

}  // namespace tolvane::repository
