// Staff secrets: the quick-login PIN and the password of each member, kept in
// `staff_credentials` only as Argon2id PHC strings, never in clear, never in
// the audit log. setStaffPin and setStaffPassword replace one secret and leave
// the other, the failure count and the lock as they are.
//
//   if (auto set = set_staff_pin(database_path, staff_id, " 4821 "); !set)
//     return Unexpected(set.error());  // "Quick-login PIN must be 4 to 8 digits." ...
//
// Every hash and verification costs one Argon2id evaluation (19 MiB, tens of
// milliseconds); none of them runs while a write transaction is open.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "util/expected.h"
#include "util/json.h"

namespace tolvane::repository {

// A new PHC string for `secret`; a failure of the hashing routine is
// Validation "Could not secure that value: {e}".
[[nodiscard]] RepositoryResult<std::string> hash_secret_argon2id(std::string_view secret);

// Whether `secret` matches the stored PHC string; text that is not a PHC
// string is Validation "Stored credential is unreadable: {e}". A PHC string of
// another algorithm, or with parameters the routine refuses, answers false.
[[nodiscard]] RepositoryResult<bool> verify_secret_phc(std::string_view stored, std::string_view secret);

// Validation "Stored credential is unreadable: {e}" with the PHC parser's text.
[[nodiscard]] RepositoryError unreadable_credential(std::string_view parser_text);

// The first of a list of stored hashes, in list order, that settles a search:
// the secret matched it, or it is not a PHC string (`verified` holds the
// parser's text).
struct SettlingHash {
  std::size_t index = 0;
  Expected<bool, std::string> verified;
};

// Verifies `secret` against `stored_hashes` on the available cores at once and
// answers the first settling hash, or none when every hash was read and none
// matched. Every hash before the answer was verified and did not match; hashes
// after it may not have been verified.
[[nodiscard]] std::optional<SettlingHash> first_settling_hash(std::span<const std::string> stored_hashes,
                                                              std::string_view secret);

// The trimmed PIN: 4 to 8 ASCII digits, else Validation "Quick-login PIN must be 4 to 8 digits.".
[[nodiscard]] RepositoryResult<std::string> checked_staff_pin(std::string_view pin);

// The trimmed password: 8 to 128 characters, else Validation "Password must be
// between 8 and 128 characters.".
[[nodiscard]] RepositoryResult<std::string> checked_staff_password(std::string_view password);

// Stores the hash of the checked PIN; audit "staff.pin_set". A PIN that
// another active member's PIN also matches is refused, because quick login
// finds the member by the PIN alone.
[[nodiscard]] RepositoryResult<void> set_staff_pin(const std::filesystem::path& database_path,
                                                   std::string_view staff_public_id, std::string_view pin);

// Stores the hash of the checked password; audit "staff.password_set".
[[nodiscard]] RepositoryResult<void> set_staff_password(const std::filesystem::path& database_path,
                                                        std::string_view staff_public_id, std::string_view password);

// Operation table handlers; both answer null.
[[nodiscard]] RepositoryResult<Json> handle_set_staff_pin(const RepositoryContext& context,
                                                          const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_set_staff_password(const RepositoryContext& context,
                                                               const OperationArguments& arguments);

}  // namespace tolvane::repository
