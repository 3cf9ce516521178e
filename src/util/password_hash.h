#pragma once
// Secrets kept only as Argon2id hashes in the PHC string form, as
// "$argon2id$v=19$m=19456,t=2,p=1$<salt>$<hash>" (16-byte salt, 32-byte hash,
// unpadded Base64). Staff PINs and passwords and the Service Admin password
// all use these two routines.
//
//   auto stored = hash_secret_phc("1234");
//   if (!stored) refuse(stored.error());    // the hashing routine's text
//   auto matches = verify_secret_phc(*stored, "1234");
//   if (!matches) refuse(matches.error());  // not a PHC string
//   else if (*matches) sign_in();
//
// Both are slow on purpose (tens of milliseconds, 19 MiB of memory each) and
// safe to call from several threads at once. Neither logs anything.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace tolvane {

// The Argon2id cost written into a new PHC string; the defaults are the
// shipped cost. Verification takes the cost from the stored string.
struct SecretHashCost {
  std::uint32_t iterations = 2;
  std::uint32_t memory_kib = 19'456;
  std::uint32_t lanes = 1;
};

// A fresh PHC string for `secret` with a new random salt; the error is the
// hashing routine's own text.
[[nodiscard]] Expected<std::string, std::string> hash_secret_phc(std::string_view secret);

// Whether `secret` hashes to the hash written in `stored`, with the algorithm,
// version, parameters and salt the string carries. The error (the parser's
// text) is only for text that is not a PHC string at all; a PHC string of
// another algorithm, or whose parameters are refused, answers false.
[[nodiscard]] Expected<bool, std::string> verify_secret_phc(std::string_view stored, std::string_view secret);

// Makes every new hash at `cost`, for tests of the code around the hash
// rather than of its strength; std::nullopt restores the shipped cost.
void set_secret_hash_cost_for_testing(std::optional<SecretHashCost> cost);

}  // namespace tolvane
