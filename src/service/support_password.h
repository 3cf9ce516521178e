#pragma once
// The passwords remote support gives the client: 24 characters for
// unattended access, 10 for a one-time session, drawn from an alphabet
// without the characters that are easy to misread (I, O, l, 0, 1).
//
//   const std::string password = generate_support_password(kUnattendedPasswordLength);
//
// Every character is equally likely: random bytes that would favour the
// alphabet's first characters are drawn again. Throws std::runtime_error when
// the system's random source fails.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane::service {

inline constexpr std::string_view kSupportPasswordAlphabet =
    "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
inline constexpr std::size_t kUnattendedPasswordLength = 24;
inline constexpr std::size_t kOneTimePasswordLength = 10;

[[nodiscard]] std::string generate_support_password(std::size_t length);

}  // namespace tolvane::service
