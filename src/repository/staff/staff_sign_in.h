// Checking a staff member's sign-in at the terminal: by quick-login PIN alone,
// where the PIN finds its member, or by a chosen member's PIN or password.
// Both keep the failure count in `staff_credentials`; staff_login also locks a
// member for five minutes once the count reaches five. A lock that ends more
// than five minutes from now was set while the clock ran ahead and no longer
// holds (util/clock.h). The staff session itself belongs to the sign-in
// commands.
//
//   auto member = staff_login(database_path, staff_id, typed);
//   if (!member) answer(repository_error_user_message(member.error()));  // mismatch, locked ...
//
// Each verification is one Argon2id evaluation; no write transaction is open
// while one runs. A sign-in holds the live data change pass from its first
// read to its record, so a restore waits for it (or the sign-in waits for the
// restore and is refused with kRestoreInProgressSentence), and its record is
// written in the shop it checked. When the member's secrets, status or lock
// change while they are checked, nothing is recorded and the attempt is a
// mismatch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "repository/core/repository_error.h"
#include "repository/staff/staff_list.h"

namespace tolvane::repository {

inline constexpr std::int64_t kStaffLockFailures = 5;
inline constexpr std::int64_t kStaffLockMs = 300'000;

inline constexpr std::string_view kQuickLoginMismatch =
    "That quick-login PIN does not match an active staff member. Try again or ask an owner to reset it.";
inline constexpr std::string_view kStaffLoginMismatch =
    "That PIN or password does not match. Repeated failed attempts temporarily lock the account.";
inline constexpr std::string_view kStaffAccountLocked =
    "This account is temporarily locked after repeated failed attempts.";

// The active, unlocked member whose PIN the trimmed `pin` is, or none when no
// such member has it. The candidates are tried in the order of their rows,
// all verified at once on the available cores; each candidate before the
// match (every candidate when none matched) has its failure count raised by
// one, and the member who matched has it reset; no lock is set or cleared.
// A candidate whose PIN hash is unreadable ends the search with "Stored
// credential is unreadable: {e}", the counts of the candidates before it raised.
[[nodiscard]] RepositoryResult<std::optional<Staff>> quick_login(const std::filesystem::path& database_path,
                                                                 std::string_view pin);

// The member `staff_public_id` when the trimmed `secret` is their PIN (tried
// first) or password. A member who is not active answers the mismatch sentence
// and a locked one the lock sentence (Conflict), both without verifying or
// recording anything; a wrong secret raises the count, locks the member for
// kStaffLockMs from the fifth failure on, and answers the mismatch sentence.
// Success resets the count and clears the lock.
[[nodiscard]] RepositoryResult<Staff> staff_login(const std::filesystem::path& database_path,
                                                  std::string_view staff_public_id, std::string_view secret);

// Runs `pause` on the signing-in thread after the secret has been checked and
// before the attempt is recorded, so that a test can race a restore or a
// change of the member against the sign-in; an empty one (the default) runs
// nothing.
void set_sign_in_pause_for_testing(std::function<void()> pause);

}  // namespace tolvane::repository
