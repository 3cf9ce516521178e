/*
 * Signs a member in from a typed secret, either by searching the stored PINs or by checking one
 * chosen member's PIN and password. Both ways take the same steps: read the credential rows on a
 * short-lived connection, verify the secret, then open a write transaction for the outcome. That
 * transaction loads the rows again and compares them with the first read, so Candidates and
 * StoredCredentials have to hold whatever the check relied on. Both ways feed one failure count,
 * but of the two just staff_login sets or clears a lock.
 */
#include "repository/staff/staff_sign_in.h"

#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "repository/staff/staff_credentials.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Every active member with a PIN and their lock; which locks hold is
// member_locked's to say.
constexpr std::string_view kQuickLoginCandidates =
    "SELECT c.staff_id,c.pin_hash,c.locked_until FROM staff_credentials c JOIN staff s ON s.id=c.staff_id "
    "WHERE c.pin_hash IS NOT NULL AND s.status='active' ORDER BY c.staff_id";

// A plain update is enough, as each candidate was read from an existing staff_credentials row. It
// leaves locked_until alone, so quick-login misses add to the count without locking.
constexpr std::string_view kCountFailure =
    "UPDATE staff_credentials SET failed_attempts=failed_attempts+1,updated_at=?1 WHERE staff_id=?2";

// Leaves locked_until as it is; a candidate may still carry a lock that is over.
constexpr std::string_view kQuickLoginSuccess =
    "UPDATE staff_credentials SET failed_attempts=0,last_login_at=?1,updated_at=?1 WHERE staff_id=?2";

// Needs no insert branch: a match requires a stored hash, and so a row.
constexpr std::string_view kStaffLoginSuccess =
    "UPDATE staff_credentials SET failed_attempts=0,locked_until=NULL,last_login_at=?1,updated_at=?1 "
    "WHERE staff_id=?2";

// The insert branch serves a member who has no credentials row yet, whose wrong secret is counted
// too.
constexpr std::string_view kRecordStaffLoginFailure =
    "INSERT INTO staff_credentials(staff_id,failed_attempts,locked_until,updated_at) VALUES(?1,?2,?3,?4) "
    "ON CONFLICT(staff_id) DO UPDATE SET failed_attempts=excluded.failed_attempts,"
    "locked_until=excluded.locked_until,updated_at=excluded.updated_at";

// A lock holds until its time, but never for longer than its length from
// now: a later one was set while the clock ran ahead, and is over.
bool member_locked(std::optional<std::int64_t> locked_until, std::int64_t now) {
  // With now at 1000000 and a length of 300000, a lock until 1200000 holds, one until 1000000 has
  // just ended, and one until 1400000 lies past 1300000 and is over.
  return locked_until && *locked_until > now && !stamped_beyond_its_length(*locked_until, now, kStaffLockMs);
}

// The quick-login candidates at a moment: row ids and PIN hashes, in row order.
struct Candidates {
  // The two vectors run in parallel: the index found among the hashes also picks the member's row
  // id, so entries must be added to both together.
  std::vector<std::int64_t> staff_row_ids;
  std::vector<std::string> pin_hashes;
  bool operator==(const Candidates&) const = default;
};

// The caller passes `now` so that its two loads judge locks at the same moment. With a fresh time,
// a lock running out during the check would add a candidate and void the attempt.
RepositoryResult<Candidates> load_quick_login_candidates(database::Connection& connection, std::int64_t now) {
  Candidates candidates;
  auto select = connection.prepare(kQuickLoginCandidates);
  while (select.step()) {
    if (member_locked(select.column_optional_int64(2), now)) continue;
    candidates.staff_row_ids.push_back(select.column_int64(0));
    candidates.pin_hashes.push_back(select.column_text(1));
  }
  return candidates;
}

// What a member's row says before their secret is checked.
struct StoredCredentials {
  std::int64_t staff_row_id = 0;
  bool active = false;
  std::optional<std::string> pin_hash;
  std::optional<std::string> password_hash;
  std::optional<std::int64_t> locked_until;
  // The failure count is not among the compared fields, so a count that changed during the check
  // does not void it.
  bool operator==(const StoredCredentials&) const = default;
};

RepositoryResult<StoredCredentials> load_stored_credentials(database::Connection& connection,
                                                            std::string_view staff_public_id) {
  auto row_id = lookup_id_by_public_id(connection, "staff", staff_public_id);
  if (!row_id) return Unexpected(row_id.error());
  StoredCredentials stored;
  stored.staff_row_id = *row_id;
  auto status = connection.prepare("SELECT status='active' FROM staff WHERE id=?1");
  status.bind_all(*row_id);
  stored.active = status.step() && status.column_int64(0) != 0;
  auto select =
      connection.prepare("SELECT pin_hash,password_hash,locked_until FROM staff_credentials WHERE staff_id=?1");
  select.bind_all(*row_id);
  // Without a credentials row the three optionals stay empty, which means no secret can match and
  // no lock holds.
  if (select.step()) {
    stored.pin_hash = select.column_optional_text(0);
    stored.password_hash = select.column_optional_text(1);
    stored.locked_until = select.column_optional_int64(2);
  }
  return stored;
}

// `load(connection)` on a connection of its own, outside any transaction:
// the secrets are checked with no write transaction open.
template <typename Load>
auto read_for_checking(const std::filesystem::path& database_path, Load&& load)
    -> std::invoke_result_t<Load&, database::Connection&> {
  // This connection is local and gone on return, before the caller starts hashing.
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(connection.error());
  return returning_repository_errors([&] { return load(*connection); });
}

// One function object shared by both sign-ins and the test setter, built on first use.
std::function<void()>& sign_in_pause() {
  static std::function<void()> pause;
  return pause;
}

void pause_for_testing() {
  if (sign_in_pause()) sign_in_pause()();
}

// An unreadable stored hash counts as no match here.
bool secret_matches(const std::optional<std::string>& stored, std::string_view secret) {
  if (!stored) return false;
  // An unreadable PIN hash therefore still lets staff_login try the password, whereas quick_login
  // reports it as an error.
  auto verified = verify_secret_phc(*stored, secret);
  return verified && *verified;
}

}  // namespace

// Both sign-ins hold the live data change pass from their first read to
// their record, so a restore cannot replace the shop in between: the attempt
// is recorded in the shop whose rows were checked. The record's transaction
// reads those rows again, and when they changed meanwhile (a new PIN, a
// member deactivated or locked), the check no longer holds: nothing is
// recorded and the attempt is answered as a mismatch.

RepositoryResult<std::optional<Staff>> quick_login(const std::filesystem::path& database_path, std::string_view pin) {
  const std::string_view trimmed = trim_white_space(pin);
  const std::int64_t now = now_unix_ms();
  // The pass lasts as long as this local, so it must stay in scope until the outcome is recorded.
  auto change = begin_live_data_change(database_path);
  if (!change) return Unexpected(change.error());
  auto candidates = read_for_checking(
      database_path, [&](database::Connection& connection) { return load_quick_login_candidates(connection, now); });
  if (!candidates) return Unexpected(candidates.error());

  const auto settled = first_settling_hash(candidates->pin_hashes, trimmed);
  // The number of candidates to charge with a failure. If the second of three settles the search,
  // the index is 1 and one member is charged; if none settles it, all three are.
  const std::size_t tried = settled ? settled->index : candidates->staff_row_ids.size();
  const bool matched = settled && settled->verified;
  pause_for_testing();

  std::optional<Staff> member;
  // Nothing is left to write when there were no candidates or the first one's hash was unreadable,
  // so no transaction is opened.
  if (tried > 0 || matched) {
    auto recorded = write_in_transaction(
        database_path, [&](database::Connection& connection) -> RepositoryResult<std::optional<Staff>> {
          auto current = load_quick_login_candidates(connection, now);
          if (!current) return Unexpected(current.error());
          // Compares the whole list, so a change to a candidate behind the match voids the attempt
          // too.
          if (*current != *candidates) return std::optional<Staff>();
          const std::int64_t counted_at = now_unix_ms();
          for (const std::int64_t staff_row_id : std::span(candidates->staff_row_ids).first(tried))
            connection.prepare(kCountFailure).bind_all(counted_at, staff_row_id).run();
          if (!matched) return std::optional<Staff>();
          // `matched` implies `settled`, which makes reading the index valid here.
          const std::int64_t matched_row_id = candidates->staff_row_ids[settled->index];
          connection.prepare(kQuickLoginSuccess).bind_all(counted_at, matched_row_id).run();
          auto staff = reload_staff(connection, matched_row_id);
          if (!staff) return Unexpected(staff.error());
          return std::optional<Staff>(std::move(*staff));
        });
    if (!recorded) return Unexpected(recorded.error());
    member = std::move(*recorded);
  }
  // Answered after the transaction, so that the failures of the candidates before the unreadable
  // one are already counted.
  if (settled && !settled->verified) return Unexpected(unreadable_credential(settled->verified.error()));
  return member;
}

RepositoryResult<Staff> staff_login(const std::filesystem::path& database_path, std::string_view staff_public_id,
                                    std::string_view secret) {
  auto change = begin_live_data_change(database_path);
  if (!change) return Unexpected(change.error());
  auto stored = read_for_checking(database_path, [&](database::Connection& connection) {
    return load_stored_credentials(connection, staff_public_id);
  });
  if (!stored) return Unexpected(stored.error());
  // Tested before the lock, so a member who is both inactive and locked gets the mismatch
  // sentence.
  if (!stored->active) return Unexpected(RepositoryError::validation(std::string(kStaffLoginMismatch)));
  const std::int64_t now = now_unix_ms();
  if (member_locked(stored->locked_until, now))
    return Unexpected(RepositoryError::conflict(std::string(kStaffAccountLocked)));

  const std::string_view trimmed = trim_white_space(secret);
  // The password is verified just when the PIN did not match, so a wrong secret can cost two
  // evaluations.
  const bool matched = secret_matches(stored->pin_hash, trimmed) || secret_matches(stored->password_hash, trimmed);
  pause_for_testing();

  const std::int64_t row_id = stored->staff_row_id;
  auto recorded = write_in_transaction(
      database_path, [&](database::Connection& connection) -> RepositoryResult<std::optional<Staff>> {
        auto current = load_stored_credentials(connection, staff_public_id);
        if (!current) return Unexpected(current.error());
        if (*current != *stored) return std::optional<Staff>();
        if (matched) {
          connection.prepare(kStaffLoginSuccess).bind_all(now, row_id).run();
          auto staff = reload_staff(connection, row_id);
          if (!staff) return Unexpected(staff.error());
          return std::optional<Staff>(std::move(*staff));
        }
        // The count is read inside the write transaction, so it builds on the latest value,
        // quick-login misses included. A stored 4 becomes 5 and locks until now + 300000. The lock
        // running out does not reset it, so the next wrong secret makes 6 and locks again.
        auto select = connection.prepare("SELECT failed_attempts FROM staff_credentials WHERE staff_id=?1");
        select.bind_all(row_id);
        const std::int64_t failures = (select.step() ? select.column_int64(0) : 0) + 1;
        const std::optional<std::int64_t> locked_until =
            failures >= kStaffLockFailures ? std::optional<std::int64_t>(now + kStaffLockMs) : std::nullopt;
        connection.prepare(kRecordStaffLoginFailure).bind_all(row_id, failures, locked_until, now).run();
        return std::optional<Staff>();
      });
  if (!recorded) return Unexpected(recorded.error());
  // Empty both for a wrong secret and for rows that changed during the check; the caller cannot
  // tell them apart.
  if (!*recorded) return Unexpected(RepositoryError::validation(std::string(kStaffLoginMismatch)));
  return std::move(**recorded);
}

void set_sign_in_pause_for_testing(std::function<void()> pause) { sign_in_pause() = std::move(pause); }

}  // namespace tolvane::repository
