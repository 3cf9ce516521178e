#include "testhost/access_token.h"

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace tolvane::testhost {

std::string make_access_token() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("the system random number generator failed");
  return fmt::format("{:02x}", fmt::join(bytes, ""));
}

bool tokens_match(std::string_view expected, std::string_view presented) {
  // The length is no secret (every token has 64 digits); the contents are.
  return presented.size() == expected.size() && CRYPTO_memcmp(expected.data(), presented.data(), expected.size()) == 0;
}

}  // namespace tolvane::testhost
