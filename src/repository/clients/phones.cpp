/*
 * Turns free-typed phone text into digits, and those digits into the forms used for comparing,
 * showing and texting. The conversions build on phone_digits, while phone_has_extension makes its
 * own pass over the text, because digits alone no longer show where a marker stood. The formatters
 * combine the two: the digit count picks the form, and an extension rules out the national and
 * E.164 forms.
 */
#include "repository/clients/phones.h"

#include <fmt/format.h>

#include "util/decimal_digits.h"
#include "util/white_space.h"

namespace tolvane::repository {

namespace {

constexpr std::size_t kNationalDigits = 10;
constexpr std::size_t kShortestWithPlus = 7;
constexpr std::size_t kLongestE164 = 15;
constexpr std::size_t kShortestPhone = 7;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_extension_marker(char c) { return is_ascii_letter(c) || c == '#' || c == ',' || c == ';'; }

}  // namespace

std::string phone_digits(std::string_view text) {
  std::string digits;
  // A byte that starts no digit is skipped on its own: the bytes of a
  // multi-byte character never start a digit of their own.
  while (!text.empty()) {
    const auto digit = leading_decimal_digit(text);
    if (digit) digits.push_back(static_cast<char>('0' + digit->value));
    text.remove_prefix(digit ? digit->length : 1);
  }
  return digits;
}

std::string normalize_phone(std::string_view text) {
  std::string digits = phone_digits(text);
  // Only an eleven-digit string is cut: "1-555-010-0123" becomes "5550100123", while ten digits
  // that start with 1 keep their 1.
  if (digits.size() == kNationalDigits + 1 && digits.front() == '1') digits.erase(0, 1);
  return digits;
}

// One pass with two flags: a marker counts only once a digit was seen, and the next digit after it
// settles the answer. In "ext 5550100" the letters come before the first digit, so the result is
// false.
bool phone_has_extension(std::string_view text) {
  bool digit_seen = false;
  bool marker_after_digit = false;
  while (!text.empty()) {
    if (const auto digit = leading_decimal_digit(text)) {
      if (marker_after_digit) return true;
      digit_seen = true;
      text.remove_prefix(digit->length);
      continue;
    }
    if (digit_seen && is_extension_marker(text.front())) marker_after_digit = true;
    text.remove_prefix(1);
  }
  return false;
}

std::optional<std::string> format_phone_e164(std::string_view text) {
  if (phone_has_extension(text)) return std::nullopt;
  const std::string_view trimmed = trim_white_space(text);
  const std::string digits = phone_digits(trimmed);
  const std::size_t count = digits.size();
  if (!trimmed.empty() && trimmed.front() == '+') {
    // A typed plus means the country code is already there, so "+5550100123" keeps its ten digits
    // and gains no 1.
    if (count >= kShortestWithPlus && count <= kLongestE164) return "+" + digits;
    return std::nullopt;
  }
  if (count == kNationalDigits) return "+1" + digits;
  // Without a plus, eleven to fifteen digits are read as already holding a country code; fewer
  // than ten have no form.
  if (count > kNationalDigits && count <= kLongestE164) return "+" + digits;
  return std::nullopt;
}

std::string format_phone_display(std::string_view text) {
  const std::string national = normalize_phone(text);
  if (national.size() == kNationalDigits && !phone_has_extension(text)) {
    return fmt::format("({}) {}-{}", national.substr(0, 3), national.substr(3, 3), national.substr(6));
  }
  return std::string(trim_white_space(text));
}

RepositoryResult<void> validate_phone(std::string_view text, PhoneRequirement requirement) {
  const std::size_t count = phone_digits(text).size();
  // The requirement matters only for a count of zero: one to six digits are refused either way.
  if (count < kShortestPhone && (requirement == PhoneRequirement::required || count > 0)) {
    return Unexpected(RepositoryError::validation("Enter a phone number with at least 7 digits."));
  }
  return {};
}

RepositoryResult<void> validate_phone_change(std::string_view text, std::optional<std::string_view> stored,
                                             PhoneRequirement requirement) {
  if (stored && trim_white_space(text) == trim_white_space(*stored)) return {};
  return validate_phone(text, requirement);
}

RepositoryResult<std::string> textable_phone(std::string_view text) {
  if (phone_has_extension(text)) {
    return Unexpected(
        RepositoryError::validation("Enter the phone number without an extension; text messages cannot reach one."));
  }
  std::string normalized = normalize_phone(text);
  // More than fifteen digits fail here too, with the same sentence as too few.
  if (!format_phone_e164(normalized)) {
    return Unexpected(RepositoryError::validation("Enter a phone number with at least 10 digits."));
  }
  return normalized;
}

}  // namespace tolvane::repository
