#pragma once
// The Service Admin credential: the single row of `service_admin_credential`
// with the password's Argon2id hash, the count of wrong passwords and the
// lock they set. An empty (blank) hash means Service Admin is not set up.
//
//   auto verified = verify_service_admin_password(database_file, password);
//   if (!verified) return service_admin_error_to_message(verified.error());
//   open_service_admin_session(slot, now_unix_ms());
//
// The fifth wrong password in a row locks the mode for 900,000 ms; while the
// count stands at five or more, every further wrong password locks it again.
// Only a correct password sets the count back to 0. Each change is one
// BEGIN IMMEDIATE transaction on a connection of its own; none writes an
// audit row, and neither the password nor the hash ever leaves this module.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "database/database_error.h"
#include "service/service_admin_error.h"

namespace tolvane::service {

inline constexpr std::int64_t kServiceAdminFailuresBeforeLock = 5;
inline constexpr std::int64_t kServiceAdminLockMs = 900'000;

// What every check reads of the row, in one statement.
struct ServiceAdminCredentialState {
  bool provisioned = false;
  std::int64_t failed_attempts = 0;
  std::optional<std::int64_t> locked_until;  // epoch ms
  std::optional<std::int64_t> last_authenticated_at;
};

// A missing row is a DatabaseError like any other failure.
[[nodiscard]] database::DatabaseResult<ServiceAdminCredentialState> read_service_admin_credential_status(
    const std::filesystem::path& database_file);

// Stores the count and the lock (NULL when none) after a wrong password.
[[nodiscard]] database::DatabaseResult<void> record_service_admin_failure(const std::filesystem::path& database_file,
                                                                          std::int64_t failed_attempts,
                                                                          std::optional<std::int64_t> locked_until,
                                                                          std::int64_t now_ms);
// Clears the count and the lock and records the sign-in time after a correct password.
[[nodiscard]] database::DatabaseResult<void> record_service_admin_success(const std::filesystem::path& database_file,
                                                                          std::int64_t now_ms);

// Whole minutes of lock still to wait at `now_ms`: floor(left / 60,000) + 1,
// or 0 when there is no lock, it has run out, or it ends further ahead than
// a lock lasts (set while the clock ran ahead).
[[nodiscard]] std::int64_t service_admin_lock_minutes(std::optional<std::int64_t> locked_until, std::int64_t now_ms);

// Checks the trimmed `password` against the stored hash, with the clock read
// once at the start. NotProvisioned; Locked (the password is not examined,
// nothing is written); Credential for a stored hash that is no PHC string
// (nothing is written); IncorrectPassword or, when this failure sets the
// lock, Locked 16; Database.
[[nodiscard]] ServiceAdminResult<void> verify_service_admin_password(const std::filesystem::path& database_file,
                                                                     std::string_view password);

enum class PasswordChange {
  first,     // setting up: only while no password is set, else AlreadyProvisioned
  rotation,  // replacing the current password
};

// Stores `phc_hash` as the password, clears the count and the lock and sets
// rotated_at to `now_ms`.
[[nodiscard]] ServiceAdminResult<void> store_service_admin_password_hash(const std::filesystem::path& database_file,
                                                                         std::string_view phc_hash, std::int64_t now_ms,
                                                                         PasswordChange change);

}  // namespace tolvane::service
