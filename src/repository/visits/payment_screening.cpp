#include "repository/visits/payment_screening.h"

#include <array>
#include <cstddef>

#include "util/unicode_text.h"
#include "util/utf8.h"

namespace tolvane::repository {
namespace {

constexpr std::size_t kCardNumberDigits = 12;
constexpr std::size_t kLongestReference = 160;
constexpr std::array<std::string_view, 5> kSensitiveWords = {"cvv", "cvc", "magnetic stripe", "track 1", "track 2"};
constexpr std::array<std::string_view, 5> kPaymentMethods = {"cash", "check", "other", "debit_card", "credit_card"};

bool is_ascii_digit(char32_t character) { return character >= '0' && character <= '9'; }

bool names_sensitive_data(std::string_view reference) {
  const std::string lowered = lower_case(reference);
  for (const std::string_view word : kSensitiveWords)
    if (lowered.find(word) != std::string::npos) return true;
  return false;
}

// Twelve digits in a row, whatever punctuation separates them: "4111.1111.1111"
// and "4111/1111/1111" are as much a card number as "4111 1111 1111".
bool has_card_number_run(std::string_view reference) {
  std::size_t run = 0;
  while (!reference.empty()) {
    const auto character = decode_utf8_character(reference);
    if (character && is_ascii_digit(character->code_point)) {
      if (++run == kCardNumberDigits) return true;
    } else if (character && is_letter_or_digit(character->code_point)) {
      run = 0;
    }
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
  if (!payment.reference) return {};
  if (holds_card_data(*payment.reference))
    return Unexpected(RepositoryError::validation(
        "Do not enter card numbers, CVVs, or other sensitive payment credentials. Use only a provider receipt or "
        "token reference."));
  if (character_count(*payment.reference) > kLongestReference)
    return Unexpected(RepositoryError::validation("Payment reference must be 160 characters or fewer."));
  return {};
}

}  // namespace tolvane::repository
