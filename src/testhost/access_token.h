#pragma once
// The per-run secret every IPC and test-control request must carry.
//
//   const std::string token = make_access_token();
//   if (!tokens_match(token, request_header)) refuse();
//
// Never log a token.

#include <string>
#include <string_view>

namespace tolvane::testhost {

// 32 random bytes from the operating system, as 64 lower-case hex digits.
// Throws std::runtime_error when the system has no randomness to give.
std::string make_access_token();

// Compares in time that does not depend on where the texts differ.
bool tokens_match(std::string_view expected, std::string_view presented);

}  // namespace tolvane::testhost
