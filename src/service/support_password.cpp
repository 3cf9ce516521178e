#include "service/support_password.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace tolvane::service {
namespace {

// The largest multiple of the alphabet's size that a byte can reach: bytes
// from it up to 255 would make the first characters likelier, so they are dropped.
constexpr unsigned kAcceptedBytes = 256 / kSupportPasswordAlphabet.size() * kSupportPasswordAlphabet.size();

}  // namespace

std::string generate_support_password(std::size_t length) {
  std::string password;
  password.reserve(length);
  std::array<unsigned char, 32> bytes;
  while (password.size() < length) {
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
      throw std::runtime_error("the system's random source failed");
    for (const unsigned char byte : bytes) {
      if (byte >= kAcceptedBytes) continue;
      password += kSupportPasswordAlphabet[byte % kSupportPasswordAlphabet.size()];
      if (password.size() == length) break;
    }
  }
  return password;
}

}  // namespace tolvane::service
