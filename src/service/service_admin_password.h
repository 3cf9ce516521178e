#pragma once
// The Service Admin password policy and its hashing. Both work on the
// password trimmed of white space at both ends, as do verification and
// sign-in, so blanks typed around it never matter.
//
//   if (auto accepted = validate_service_admin_password(password); !accepted) return accepted;
//   auto hash = hash_service_admin_password(password);   // Argon2id PHC string
//
// Neither logs anything; the password never appears in an error.

#include <cstddef>
#include <string>
#include <string_view>

#include "service/service_admin_error.h"

namespace tolvane::service {

inline constexpr std::size_t kServiceAdminPasswordMinimumLength = 12;  // characters
inline constexpr std::size_t kServiceAdminPasswordMinimumDistinct = 6;

// PasswordRejected "A Service Admin password must be at least 12 characters."
// for fewer than 12 characters (Unicode scalar values), else "A Service Admin
// password must use a wider mix of characters." for fewer than 6 distinct ones.
[[nodiscard]] ServiceAdminResult<void> validate_service_admin_password(std::string_view password);

// A fresh Argon2id PHC string of the trimmed password (the staff secrets'
// parameters); a failure of the hashing routine is Credential.
[[nodiscard]] ServiceAdminResult<std::string> hash_service_admin_password(std::string_view password);

}  // namespace tolvane::service
