/*
 * Decides whether a payment entered at checkout is acceptable, testing the amount, the method and
 * then the optional reference; the first rule broken supplies the message. The reference is
 * searched in two ways, for words that name card data and for a long run of digits.
 */
#include "repository/visits/payment_screening.h"

#include <array>
#include <cstddef>

#include "util/decimal_digits.h"
#include "util/unicode_text.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

constexpr std::size_t kCardNumberDigits = 12;
constexpr std::size_t kLongestReference = 160;
constexpr std::array<std::string_view, 2> kSecurityCodeWords = {"cvv", "cvc"};

// Names of stripe data whose two words may stand apart by any white space, or none.
struct TwoWordName {
  std::string_view first;
  std::string_view second;
};
constexpr std::array<TwoWordName, 3> kStripeDataNames = {{{"magnetic", "stripe"}, {"track", "1"}, {"track", "2"}}};
constexpr std::array<std::string_view, 5> kPaymentMethods = {"cash", "check", "other", "debit_card", "credit_card"};

// Tries each place where the first word occurs, not just the first: in "track a, track 2" the
// first hit is followed by "a", and the search goes on to the second. `lowered` must already be in
// lower case, like the names.
bool holds_two_word_name(std::string_view lowered, TwoWordName name) {
  for (auto at = lowered.find(name.first); at != std::string_view::npos; at = lowered.find(name.first, at + 1))
    if (trim_white_space(lowered.substr(at + name.first.size())).starts_with(name.second)) return true;
  return false;
}

bool names_sensitive_data(std::string_view reference) {
  const std::string lowered = lower_case(reference);
  for (const std::string_view word : kSecurityCodeWords)
    if (lowered.find(word) != std::string::npos) return true;
  for (const TwoWordName name : kStripeDataNames)
    if (holds_two_word_name(lowered, name)) return true;
  return false;
}

// Twelve digits in a row, whatever punctuation separates them: "4111.1111.1111"
// and "4111/1111/1111" are as much a card number as "4111 1111 1111", and so
// are digits of other scripts ("４１１１ １１１１ １１１１", typed in full width).
bool has_card_number_run(std::string_view reference) {
  // Only a letter or a non-decimal digit resets the run; spaces and punctuation leave it alone.
  // "1234-5678-9012" reaches 12, while "12345678901A2" stops at 11 and ends with 1.
  std::size_t run = 0;
  while (!reference.empty()) {
    const auto character = decode_utf8_character(reference);
    if (character && is_decimal_digit(character->code_point)) {
      if (++run == kCardNumberDigits) return true;
    } else if (character && is_letter_or_digit(character->code_point)) {
      run = 0;
    }
    // A byte that cannot be decoded is stepped over singly and leaves the run as it is, so the
    // loop always moves forward.
    reference.remove_prefix(character ? character->length : 1);
  }
  return false;
}

bool is_payment_method(std::string_view method) {
  for (const std::string_view known : kPaymentMethods)
    if (method == known) return true;
  return false;
}

}  // namespace

bool holds_card_data(std::string_view reference) {
  return names_sensitive_data(reference) || has_card_number_run(reference);
}

RepositoryResult<void> screen_payment(const CheckoutPaymentInput& payment) {
  if (payment.amount_cents < 1) return Unexpected(RepositoryError::validation("Payment amounts must be positive."));
  if (!is_payment_method(payment.method))
    return Unexpected(RepositoryError::validation("Choose a valid payment method."));
  // No reference is fine. An empty one goes through the tests below and passes them.
  if (!payment.reference) return {};
  // Tested before the length, so an overlong reference that holds a card number gets the card
  // message.
  if (holds_card_data(*payment.reference))
    return Unexpected(RepositoryError::validation(
        "Do not enter card numbers, CVVs, or other sensitive payment credentials. Use only a provider receipt or "
        "token reference."));
  // A count of 160 is accepted, 161 is refused.
  if (character_count(*payment.reference) > kLongestReference)
    return Unexpected(RepositoryError::validation("Payment reference must be 160 characters or fewer."));
  return {};
}

}  // namespace tolvane::repository
