/*
 * Checks the service administrator's password against a stored hash and locks further attempts
 * after repeated failures. A check reads the state, refuses when no password is set or a lock is
 * running, compares the hash and then records the outcome: count_failure raises the counter and
 * may set a lock, a success clears both. One clock reading taken at the start serves the whole
 * check. Storing a new hash clears counter and lock too.
 */
#include "service/service_admin_credential.h"

#include <string>

#include "service/single_row_table.h"
#include "util/clock.h"
#include "util/password_hash.h"
#include "util/white_space.h"

namespace tolvane::service {
namespace {

// Answers whether a password is set without handing out the hash; a hash of nothing but spaces
// counts as none. The columns are read by position in read_service_admin_credential_status.
constexpr std::string_view kReadState =
    "SELECT length(trim(password_hash)) > 0, failed_attempts, locked_until, last_authenticated_at "
    "FROM service_admin_credential WHERE id = 1";
constexpr std::string_view kReadHash = "SELECT password_hash FROM service_admin_credential WHERE id = 1";
constexpr std::string_view kRecordFailure =
    "UPDATE service_admin_credential SET failed_attempts = ?1, locked_until = ?2, updated_at = ?3 WHERE id = 1";
constexpr std::string_view kRecordSuccess =
    "UPDATE service_admin_credential SET failed_attempts = 0, locked_until = NULL, last_authenticated_at = ?1, "
    "updated_at = ?1 WHERE id = 1";
// ?3 = 1 only while no password is set, so a terminal is set up once.
constexpr std::string_view kStorePassword =
    "UPDATE service_admin_credential SET password_hash = ?1, failed_attempts = 0, locked_until = NULL, "
    "rotated_at = ?2, updated_at = ?2 WHERE id = 1 AND (?3 = 0 OR length(trim(password_hash)) = 0)";

constexpr std::string_view kCredentialTable = "service_admin_credential";

database::DatabaseResult<std::string> read_password_hash(const std::filesystem::path& database_file) {
  return read_single_row(database_file, kCredentialTable, kReadHash,
                         [](database::Statement& row) { return row.column_text(0); });
}

ServiceAdminResult<void> count_failure(const std::filesystem::path& database_file,
                                       const ServiceAdminCredentialState& state, std::int64_t now_ms) {
  // Counting goes on from the stored number, which an expired lock does not reset. After a lock
  // has run out, the next wrong password therefore locks again at once; a correct password or a
  // new hash brings the number back to 0.
  const std::int64_t failed_attempts = state.failed_attempts + 1;
  std::optional<std::int64_t> locked_until;
  if (failed_attempts >= kServiceAdminFailuresBeforeLock) locked_until = now_ms + kServiceAdminLockMs;
  // Recorded before the caller gets an answer. Below the limit locked_until is empty, which also
  // clears the end of an expired lock. If the write fails, the caller sees the database error
  // instead of a wrong password.
  if (auto recorded = record_service_admin_failure(database_file, failed_attempts, locked_until, now_ms); !recorded)
    return Unexpected(ServiceAdminError(recorded.error()));
  // The attempt that reaches the limit is already answered with Locked and the minutes to wait.
  if (locked_until)
    return Unexpected(ServiceAdminError(ServiceAdminError::Locked{service_admin_lock_minutes(locked_until, now_ms)}));
  return Unexpected(ServiceAdminError(ServiceAdminError::IncorrectPassword{}));
}

}  // namespace

database::DatabaseResult<ServiceAdminCredentialState> read_service_admin_credential_status(
    const std::filesystem::path& database_file) {
  return read_single_row(database_file, kCredentialTable, kReadState, [](database::Statement& row) {
    return ServiceAdminCredentialState{row.column_int64(0) == 1, row.column_int64(1), row.column_optional_int64(2),
                                       row.column_optional_int64(3)};
  });
}

database::DatabaseResult<void> record_service_admin_failure(const std::filesystem::path& database_file,
                                                            std::int64_t failed_attempts,
                                                            std::optional<std::int64_t> locked_until,
                                                            std::int64_t now_ms) {
  return update_single_row(database_file, kCredentialTable, kRecordFailure, [&](database::Statement& update) {
    update.bind_all(failed_attempts, locked_until, now_ms);
  });
}

database::DatabaseResult<void> record_service_admin_success(const std::filesystem::path& database_file,
                                                            std::int64_t now_ms) {
  return update_single_row(database_file, kCredentialTable, kRecordSuccess,
                           [&](database::Statement& update) { update.bind_all(now_ms); });
}

std::int64_t service_admin_lock_minutes(std::optional<std::int64_t> locked_until, std::int64_t now_ms) {
  if (!locked_until || *locked_until <= now_ms) return 0;
  // A lock ends kServiceAdminLockMs after the failure that set it. An end judged too far ahead for
  // that length, as after the clock was set back, counts as no lock, so nobody is shut out for
  // longer than intended.
  if (stamped_beyond_its_length(*locked_until, now_ms, kServiceAdminLockMs)) return 0;
  // Zero means "not locked" to the callers, so the + 1 keeps a last part of a minute visible:
  // 30'000 ms left gives 0 + 1 = 1, and 90'000 ms gives 1 + 1 = 2.
  return (*locked_until - now_ms) / 60'000 + 1;
}

ServiceAdminResult<void> verify_service_admin_password(const std::filesystem::path& database_file,
                                                       std::string_view password) {
  const std::int64_t now_ms = now_unix_ms();
  auto state = read_service_admin_credential_status(database_file);
  if (!state) return Unexpected(ServiceAdminError(state.error()));
  if (!state->provisioned) return Unexpected(ServiceAdminError(ServiceAdminError::NotProvisioned{}));
  // Tested before the hash is read: during a lock even the right password is refused, and the
  // attempt neither raises the counter nor extends the lock.
  if (const auto minutes = service_admin_lock_minutes(state->locked_until, now_ms); minutes > 0)
    return Unexpected(ServiceAdminError(ServiceAdminError::Locked{minutes}));

  auto stored = read_password_hash(database_file);
  if (!stored) return Unexpected(ServiceAdminError(stored.error()));
  // The typed password is trimmed, so the stored hash must have been made from a trimmed one;
  // otherwise a password with outer spaces could not match.
  auto matches = verify_secret_phc(*stored, trim_white_space(password));
  // A failure of the comparison itself is reported as such and not counted as a wrong password.
  if (!matches) return Unexpected(ServiceAdminError(ServiceAdminError::Credential{std::move(matches).error()}));
  if (!*matches) return count_failure(database_file, *state, now_ms);

  // The check succeeds only once the success is recorded; if that write fails, a right password
  // still ends in an error.
  if (auto recorded = record_service_admin_success(database_file, now_ms); !recorded)
    return Unexpected(ServiceAdminError(recorded.error()));
  return {};
}

ServiceAdminResult<void> store_service_admin_password_hash(const std::filesystem::path& database_file,
                                                           std::string_view phc_hash, std::int64_t now_ms,
                                                           PasswordChange change) {
  const bool first = change == PasswordChange::first;
  // The condition sits inside the UPDATE, so test and write are one step: of two first-time
  // set-ups at once, the second changes no row.
  auto changed = update_single_row_counting(database_file, kStorePassword, [&](database::Statement& update) {
    update.bind_all(phc_hash, now_ms, first ? 1 : 0);
  });
  if (!changed) return Unexpected(ServiceAdminError(changed.error()));
  if (*changed == 1) return {};
  // For a first password, no changed row is taken to mean that one is set already. For a later
  // change ?3 is 0 and the condition always holds, so no changed row means the row is missing.
  if (first) return Unexpected(ServiceAdminError(ServiceAdminError::AlreadyProvisioned{}));
  return Unexpected(ServiceAdminError(missing_single_row(kCredentialTable)));
}

}  // namespace tolvane::service
