/*
 * Makes and checks Argon2 hashes in PHC string form. Hashing draws a fresh salt, takes the current
 * cost and has the library encode both with the hash, so checking needs only the stored string and
 * the secret. Checking looks at the shape of the text first, to tell text that is no PHC string
 * (an error) from one that does not match (false). A mutex guards the cost override, which hashing
 * reads and the testing setter writes.
 */
#include "util/password_hash.h"

#include <argon2.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvane {
namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

std::mutex cost_mutex;
std::optional<SecretHashCost> cost_override;

// Returns a copy, so the lock is already released when the slow hashing starts.
SecretHashCost cost_of_new_hashes() {
  std::lock_guard lock(cost_mutex);
  return cost_override.value_or(SecretHashCost{});
}

bool is_phc_identifier_character(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

bool is_base64_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

template <typename Predicate>
bool all_of(std::string_view text, Predicate predicate) {
  for (char c : text)
    if (!predicate(c)) return false;
  return true;
}

// The '$'-separated fields after the leading '$'.
std::vector<std::string_view> phc_fields(std::string_view text) {
  std::vector<std::string_view> fields;
  // The text must not be empty here; phc_identifier checks for the leading '$' before it calls
  // this.
  text.remove_prefix(1);
  while (true) {
    const auto end = text.find('$');
    // For the last field end is npos and substr takes the rest. "$a$b" gives "a" and "b"; "$a$"
    // gives "a" and an empty field, which phc_identifier refuses.
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

// The algorithm identifier of a PHC string, or the reason the text is not one:
// "$id[$v=n][$k=v,...][$salt[$hash]]".
Expected<std::string_view, std::string> phc_identifier(std::string_view text) {
  if (text.empty() || text.front() != '$') return Unexpected(std::string("the text does not begin with '$'"));
  const auto fields = phc_fields(text);
  const std::string_view identifier = fields.front();
  if (identifier.empty() || identifier.size() > 32 || !all_of(identifier, is_phc_identifier_character))
    return Unexpected(std::string("the algorithm identifier is not valid"));
  // Identifier, version, parameters, salt and hash make five at most.
  if (fields.size() > 5) return Unexpected(std::string("the text has too many fields"));
  for (std::size_t index = 1; index < fields.size(); ++index) {
    const std::string_view field = fields[index];
    if (field.empty()) return Unexpected(std::string("the text has an empty field"));
    // A field with '=' passes as version or parameters whatever else it holds; for an Argon2
    // identifier, argon2_verify parses it in full later.
    const bool named = field.find('=') != std::string_view::npos;
    if (!named && !all_of(field, is_base64_character)) return Unexpected(std::string("the salt or hash is not Base64"));
  }
  return identifier;
}

std::optional<argon2_type> argon2_variant(std::string_view identifier) {
  if (identifier == "argon2id") return Argon2_id;
  if (identifier == "argon2i") return Argon2_i;
  if (identifier == "argon2d") return Argon2_d;
  return std::nullopt;
}

}  // namespace

Expected<std::string, std::string> hash_secret_phc(std::string_view secret) {
  std::array<unsigned char, kSaltBytes> salt{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
    return Unexpected(std::string("the system's random source failed"));
  const SecretHashCost cost = cost_of_new_hashes();
  const std::size_t length =
      argon2_encodedlen(cost.iterations, cost.memory_kib, cost.lanes, kSaltBytes, kHashBytes, Argon2_id);
  std::string encoded(length, '\0');
  const int status = argon2id_hash_encoded(cost.iterations, cost.memory_kib, cost.lanes, secret.data(), secret.size(),
                                           salt.data(), salt.size(), kHashBytes, encoded.data(), encoded.size());
  if (status != ARGON2_OK) return Unexpected(std::string(argon2_error_message(status)));
  // The library writes a C string, so the terminating NUL and anything after it are cut off.
  if (const auto end = encoded.find('\0'); end != std::string::npos) encoded.resize(end);
  return encoded;
}

Expected<bool, std::string> verify_secret_phc(std::string_view stored, std::string_view secret) {
  auto identifier = phc_identifier(stored);
  if (!identifier) return Unexpected(std::move(identifier).error());
  const auto variant = argon2_variant(*identifier);
  // A well-formed string of another scheme, such as one beginning "$scrypt$", is no error; it
  // matches no secret.
  if (!variant) return false;
  const std::string terminated(stored);  // the library reads a C string
  // Every status but ARGON2_OK gives false, a wrong secret and refused parameters alike.
  return argon2_verify(terminated.c_str(), secret.data(), secret.size(), *variant) == ARGON2_OK;
}

void set_secret_hash_cost_for_testing(std::optional<SecretHashCost> cost) {
  std::lock_guard lock(cost_mutex);
  // With nullopt, cost_of_new_hashes falls back to the defaults of SecretHashCost. Strings already
  // made still verify, as they carry their own cost.
  cost_override = cost;
}

}  // namespace tolvane
