/*
 * Runs two tables of cases: one through holds_card_data, which decides whether a text looks like
 * card data, the other through screen_payment, which accepts a payment or refuses it with a
 * sentence for the user. One payment carries card digits in its reference, so both rules meet
 * there. A trace names the input of each case, so a failure points at its row.
 */
#include "repository/visits/payment_screening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::repository {
namespace {

TEST(PaymentScreeningTest, CardNumbersAndCardWordsAreFoundWhateverSeparatesTheDigits) {
  struct Reference {
    std::string text;
    bool card_data;
  };
  // Twelve digits in one run are enough, and scripts count together: eight Arabic-Indic plus four
  // ASCII digits make twelve, while eight full-width plus three ASCII make eleven and are let
  // through.
  const std::vector<Reference> references = {
      {"4111 1111 1111", true},
      {"4111-1111 1111", true},
      {"4111.1111.1111.1111", true},
      {"4111/1111/1111", true},
      {"4111\xE2\x80\xA2"
       "1111\xE2\x80\xA2"
       "1111",
       true},                             // bullets
      {"\xEF\xBC\x94\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91 \xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91 "
       "\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91",
       true},  // full-width digits, as a Japanese keyboard types them
      {"\xD9\xA4\xD9\xA1\xD9\xA1\xD9\xA1-\xD9\xA1\xD9\xA1\xD9\xA1\xD9\xA1-1111", true},  // Arabic-Indic, then ASCII
      {"\xEF\xBC\x94\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91 1111 111", false},     // eleven digits of two scripts
      {"41111111111", false},             // eleven digits
      {"Auth 4111111 ref 11111", false},  // a letter ends the run
      {"4111111\xC3\xA9"
       "11111",
       false},  // so does a letter beyond ASCII
      {"Check 1042", false},
      {"Square receipt #8841-2210", false},
      {"TRACK 1 data", true},
      {"track 2", true},
      {"CVC on back", true},
      {"cvv2", true},
      {"magnetic stripe", true},
      {"", false},
  };
  for (const Reference& reference : references) {
    SCOPED_TRACE(reference.text);
    EXPECT_EQ(holds_card_data(reference.text), reference.card_data);
  }
}

TEST(PaymentScreeningTest, EachPaymentIsCheckedInOrderAndLongReferencesAreCountedInCharacters) {
  const std::string card_sentence =
      "Do not enter card numbers, CVVs, or other sensitive payment credentials. Use only a provider receipt or token "
      "reference.";
  std::string two_byte_characters;
  // Each character takes two bytes, so this is 160 characters in 320 bytes; a limit counted in
  // bytes would refuse it.
  for (int i = 0; i < 160; ++i) two_byte_characters += "\xC3\xA9";
  struct Case {
    CheckoutPaymentInput payment;
    std::string sentence;  // empty: accepted
  };
  // Rows that break two rules fix the order: "Cash" with amount 0 reports the amount, and card
  // digits before 160 more characters report the card data, not the length.
  const std::vector<Case> cases = {
      {{"cash", 1, std::nullopt}, ""},
      {{"credit_card", 100, "   "}, ""},
      {{"other", 100, two_byte_characters}, ""},
      {{"other", 100, two_byte_characters + "x"}, "Payment reference must be 160 characters or fewer."},
      {{"Cash", 0, std::nullopt}, "Payment amounts must be positive."},
      {{"Cash", 100, std::nullopt}, "Choose a valid payment method."},
      {{"gift_card", 100, std::nullopt}, "Choose a valid payment method."},
      {{"debit_card", 100, "4111 1111 1111" + two_byte_characters}, card_sentence},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.payment.method + " " + test.payment.reference.value_or("(none)"));
    auto screened = screen_payment(test.payment);
    // Success becomes an empty string, so accepted and refused payments share one comparison.
    EXPECT_EQ(screened ? std::string() : repository_error_user_message(screened.error()), test.sentence);
  }
}

}  // namespace
}  // namespace tolvane::repository
