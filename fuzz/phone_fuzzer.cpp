// A phone number as typed into any free-text field, through every rule of
// the phone normaliser.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "repository/clients/phones.h"
#include "util/white_space.h"

namespace tolvane::fuzz {
namespace {

// An empty text counts as only digits, so callers that need some digits check the length
// themselves.
bool only_digits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

void check_phone(std::string_view text) {
  using namespace repository;
  const std::string digits = phone_digits(text);
  require(only_digits(digits), "phone_digits keeps only digits");
  const std::string normalized = normalize_phone(text);
  // For "1 (555) 234-5678" the digits are 15552345678, and either those or 5552345678 passes.
  // Other lengths must come back with their digits unchanged.
  require(normalized == digits || (digits.size() == 11 && digits[0] == '1' && normalized == digits.substr(1)),
          "the normalised phone is its digits, less the leading 1 of eleven");

  const auto e164 = format_phone_e164(text);
  if (e164) {
    // An empty answer would throw at substr(1), before front() could read a character that is not
    // there.
    const std::string_view number = std::string_view(*e164).substr(1);
    require(e164->front() == '+' && only_digits(number) && number.size() >= 7 && number.size() <= 15,
            "an E.164 number is + and 7 to 15 digits");
    require(!phone_has_extension(text), "a number with an extension has no E.164 form");
  }

  const std::string display = format_phone_display(text);
  // The size test comes first so that the fixed positions exist. In "(555) 234-5678" the digit
  // groups start at 1, 6 and 10, and the dash stands at 9.
  const bool formatted = display.size() == 14 && display[0] == '(' && display.substr(4, 2) == ") " &&
                         display[9] == '-' && only_digits(display.substr(1, 3)) && only_digits(display.substr(6, 3)) &&
                         only_digits(display.substr(10, 4));
  require(formatted || display == trim_white_space(text), "the display form is (ddd) ddd-dddd or the trimmed text");

  // Both requirements are tried on the same text. Whether it is accepted is left open; the promise
  // covers the kind of error alone.
  for (PhoneRequirement requirement : {PhoneRequirement::optional, PhoneRequirement::required}) {
    auto valid = validate_phone(text, requirement);
    require(valid || valid.error().kind() == RepositoryErrorKind::Validation, "a refused phone has a sentence");
  }
  auto textable = textable_phone(text);
  // The implication runs one way: a number may have an E.164 form and still not be textable.
  if (textable) require(only_digits(*textable) && e164.has_value(), "a textable phone has an E.164 form");
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvane::fuzz::check_phone(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
