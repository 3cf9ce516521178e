/*
 * Checks a proposed password for length and variety, and hashes a password for storage. The two
 * steps are independent: hashing applies no policy, so a caller setting a password must validate
 * it first, as provisioning and rotation do.
 */
#include "service/service_admin_password.h"

#include <fmt/format.h>

#include <set>

#include "util/password_hash.h"
#include "util/unicode_text.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::service {
namespace {

std::size_t distinct_characters(std::string_view text) {
  std::set<char32_t> seen;
  while (!text.empty()) {
    // 0x110000 is one past the last Unicode code point, so a stray byte 0xFF is kept as 0x1100FF
    // and cannot be mistaken for a real character.
    const auto character = decode_utf8_character(text);
    // A byte outside well-formed UTF-8 counts as a character of its own.
    seen.insert(character ? character->code_point : 0x110000 + static_cast<unsigned char>(text.front()));
    text.remove_prefix(character ? character->length : 1);
  }
  return seen.size();
}

ServiceAdminError rejected(std::string sentence) {
  return ServiceAdminError(ServiceAdminError::PasswordRejected{std::move(sentence)});
}

}  // namespace

ServiceAdminResult<void> validate_service_admin_password(std::string_view password) {
  const std::string_view trimmed = trim_white_space(password);
  if (character_count(trimmed) < kServiceAdminPasswordMinimumLength)
    return Unexpected(rejected(
        fmt::format("A Service Admin password must be at least {} characters.", kServiceAdminPasswordMinimumLength)));
  // Reached only when the length is sufficient: "abcabcabcabc" has its 12 characters but only 3
  // distinct ones, so it is refused here.
  if (distinct_characters(trimmed) < kServiceAdminPasswordMinimumDistinct)
    return Unexpected(rejected("A Service Admin password must use a wider mix of characters."));
  return {};
}

ServiceAdminResult<std::string> hash_service_admin_password(std::string_view password) {
  auto hashed = hash_secret_phc(trim_white_space(password));
  if (!hashed) return Unexpected(ServiceAdminError(ServiceAdminError::Credential{std::move(hashed).error()}));
  return std::move(*hashed);
}

}  // namespace tolvane::service
