#include "repository/clients/phones.h"

#include <fmt/format.h>

#include "util/white_space.h"

namespace tolvane::repository {

namespace {

constexpr std::size_t kNationalDigits = 10;
constexpr std::size_t kShortestWithPlus = 7;
constexpr std::size_t kLongestE164 = 15;
constexpr std::size_t kShortestPhone = 7;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_extension_marker(char c) { return is_ascii_letter(c) || c == '#' || c == ',' || c == ';'; }

}  // namespace

std::string phone_digits(std::string_view text) {
  std::string digits;
  // Bytes of multi-byte UTF-8 sequences are all 0x80 or above, so they never
  // pass for ASCII digits.
  for (const char c : text) {
    if (is_ascii_digit(c)) digits.push_back(c);
  }
  return digits;
}

std::string normalize_phone(std::string_view text) {
  std::string digits = phone_digits(text);
  if (digits.size() == kNationalDigits + 1 && digits.front() == '1') digits.erase(0, 1);
  return digits;
}

bool phone_has_extension(std::string_view text) {
  bool digit_seen = false;
  bool marker_after_digit = false;
  for (const char c : text) {
    if (is_ascii_digit(c)) {
      if (marker_after_digit) return true;
      digit_seen = true;
    } else if (digit_seen && is_extension_marker(c)) {
      marker_after_digit = true;
    }
  }
  return false;
}

std::optional<std::string> format_phone_e164(std::string_view text) {
  if (phone_has_extension(text)) return std::nullopt;
  const std::string_view trimmed = trim_white_space(text);
  const std::string digits = phone_digits(trimmed);
  const std::size_t count = digits.size();
  if (!trimmed.empty() && trimmed.front() == '+') {
    if (count >= kShortestWithPlus && count <= kLongestE164) return "+" + digits;
    return std::nullopt;
  }
  if (count == kNationalDigits) return "+1" + digits;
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
  if (count < kShortestPhone && (requirement == PhoneRequirement::required || count > 0)) {
    return Unexpected(RepositoryError::validation("Enter a phone number with at least 7 digits."));
  }
  return {};
}

RepositoryResult<std::string> textable_phone(std::string_view text) {
  if (phone_has_extension(text)) {
    return Unexpected(
        RepositoryError::validation("Enter the phone number without an extension; text messages cannot reach one."));
  }
  std::string normalized = normalize_phone(text);
  if (!format_phone_e164(normalized)) {
    return Unexpected(RepositoryError::validation("Enter a phone number with at least 10 digits."));
  }
  return normalized;
}

}  // namespace tolvane::repository
