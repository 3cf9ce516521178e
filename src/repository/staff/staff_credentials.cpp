/*
 * Hashes staff PINs and passwords with Argon2id and keeps both hashes in one staff_credentials row
 * per member. Setting a secret trims and checks it, hashes it, then upserts the hash and writes an
 * audit entry in one transaction. A PIN is also compared with those of other active members before
 * it is stored. Salted hashes cannot be looked up by value, so that comparison verifies the PIN
 * against the stored hashes one by one, spread over several threads by first_settling_hash.
 */
#include "repository/staff/staff_credentials.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "repository/core/audit.h"
#include "repository/core/repository_connection.h"
#include "util/clock.h"
#include "util/password_hash.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// On conflict just the PIN columns and updated_at change, so a password already in the member's
// row survives. The conflict clause relies on staff_id being unique in the table.
constexpr std::string_view kUpsertPin =
    "INSERT INTO staff_credentials(staff_id,pin_hash,pin_algorithm,pin_changed_at,updated_at) "
    "VALUES(?1,?2,'argon2id',?3,?3) ON CONFLICT(staff_id) DO UPDATE SET pin_hash=excluded.pin_hash,"
    "pin_algorithm=excluded.pin_algorithm,pin_changed_at=excluded.pin_changed_at,updated_at=excluded.updated_at";

// Mirror of the PIN upsert: a stored PIN is left untouched.
constexpr std::string_view kUpsertPassword =
    "INSERT INTO staff_credentials(staff_id,password_hash,password_algorithm,password_changed_at,updated_at) "
    "VALUES(?1,?2,'argon2id',?3,?3) ON CONFLICT(staff_id) DO UPDATE SET password_hash=excluded.password_hash,"
    "password_algorithm=excluded.password_algorithm,password_changed_at=excluded.password_changed_at,"
    "updated_at=excluded.updated_at";

// Leaving out the member's own row lets them set their current PIN again. PINs of inactive members
// do not block anyone.
constexpr std::string_view kOtherActivePins =
    "SELECT c.pin_hash FROM staff_credentials c JOIN staff s ON s.id=c.staff_id "
    "WHERE c.pin_hash IS NOT NULL AND s.status='active' AND s.public_id<>?1 ORDER BY c.staff_id";

// Where one kind of secret is stored and how its change is audited.
struct StoredSecret {
  // Each upsert must take ?1 staff row id, ?2 hash and ?3 time, because store_secret_hash binds
  // the same three values for either kind.
  std::string_view upsert;
  std::string_view audit_action;
  std::string_view audit_summary;
};

constexpr StoredSecret kPin{kUpsertPin, "staff.pin_set", "Quick-login PIN updated"};
constexpr StoredSecret kPassword{kUpsertPassword, "staff.password_set", "Staff password updated"};

// Unlike std::isdigit, this does not depend on the locale and is defined for negative char values.
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Whether `pin` matches the PIN of an active member other than `staff_public_id`.
// Another member's unreadable hash matches nothing.
RepositoryResult<bool> pin_taken_by_another_member(const std::filesystem::path& database_path,
                                                   std::string_view staff_public_id, std::string_view pin) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(connection.error());
  return returning_repository_errors([&]() -> RepositoryResult<bool> {
    std::vector<std::string> hashes;
    auto select = connection->prepare(kOtherActivePins);
    select.bind_all(staff_public_id);
    while (select.step()) hashes.push_back(select.column_text(0));
    std::span<const std::string> unchecked(hashes);
    // An unreadable hash also settles the search, so the loop resumes just after it. The index
    // counts from the start of the current span: with five hashes and an unreadable one at 2, the
    // next span starts at hash 3, which is its index 0.
    while (auto settled = first_settling_hash(unchecked, pin)) {
      if (settled->verified) return true;
      unchecked = unchecked.subspan(settled->index + 1);
    }
    return false;
  });
}

// The caller passes a finished hash, so the slow Argon2 work is done before the write transaction
// begins.
RepositoryResult<void> store_secret_hash(const std::filesystem::path& database_path, std::string_view staff_public_id,
                                         const std::string& hash, const StoredSecret& secret) {
  return write_record_in_transaction(
      database_path, "staff", staff_public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<void> {
        connection.prepare(secret.upsert).bind_all(row_id, hash, now_unix_ms()).run();
        // Neither the secret nor its hash enters the audit log.
        return insert_audit_log_entry(connection,
                                      {secret.audit_action, "staff", row_id, staff_public_id, secret.audit_summary});
      });
}

// [0] staff id, [1] the secret; answers null.
template <typename SetSecret>
RepositoryResult<Json> set_secret_from_arguments(const RepositoryContext& context, const OperationArguments& arguments,
                                                 SetSecret set_secret) {
  auto staff_id = arguments.text(0);
  if (!staff_id) return Unexpected(staff_id.error());
  auto secret = arguments.text(1);
  if (!secret) return Unexpected(secret.error());
  // Taking the setter as a parameter lets PIN and password share the argument decoding and the
  // error path.
  if (auto set = set_secret(context.database_file, *staff_id, *secret); !set) return Unexpected(set.error());
  return Json();
}

}  // namespace

RepositoryResult<std::string> hash_secret_argon2id(std::string_view secret) {
  auto hashed = hash_secret_phc(secret);
  if (!hashed)
    return Unexpected(RepositoryError::validation(fmt::format("Could not secure that value: {}", hashed.error())));
  return std::move(*hashed);
}

RepositoryError unreadable_credential(std::string_view parser_text) {
  return RepositoryError::validation(fmt::format("Stored credential is unreadable: {}", parser_text));
}

// A secret that does not match is a successful `false`; an error means the stored text could not
// be parsed. The call needs its `tolvane::` prefix, as the bare name would find this function and
// recurse.
RepositoryResult<bool> verify_secret_phc(std::string_view stored, std::string_view secret) {
  auto verified = tolvane::verify_secret_phc(stored, secret);
  if (!verified) return Unexpected(unreadable_credential(verified.error()));
  return *verified;
}

// Finds the lowest index whose hash either matches the secret or cannot be read, the same answer a
// check from front to back would give, whichever thread finishes first.
std::optional<SettlingHash> first_settling_hash(std::span<const std::string> stored_hashes, std::string_view secret) {
  const std::size_t count = stored_hashes.size();
  // Each slot is written by the one thread that drew its index, so the vector needs no lock. A
  // slot left empty marks a hash that was skipped.
  std::vector<std::optional<Expected<bool, std::string>>> results(count);
  std::atomic<std::size_t> next{0};
  // `count` lies past the last index and stands for "nothing settled yet".
  std::atomic<std::size_t> first_settled{count};

  const auto verify_in_turn = [&] {
    for (std::size_t index = next.fetch_add(1); index < count; index = next.fetch_add(1)) {
      // Indices are handed out in order: once one lies past a settling hash, so do all later ones.
      if (index > first_settled.load()) return;
      auto verified = tolvane::verify_secret_phc(stored_hashes[index], secret);
      if (!verified || *verified) {
        // Lowers the shared minimum without a lock. A failed exchange reloads `settled`, so the
        // loop tries again or stops once another thread has stored a lower index. With 7 stored, a
        // thread at 4 replaces it, while one at 9 leaves it alone.
        std::size_t settled = first_settled.load();
        while (index < settled && !first_settled.compare_exchange_weak(settled, index)) {
        }
      }
      results[index] = std::move(verified);
    }
  };

  // hardware_concurrency may return 0, hence the floor of 1. Three hashes on eight cores give
  // three workers: two helpers and the calling thread. With no hashes no helper starts, and the
  // calling thread finds nothing to do.
  const std::size_t workers = std::min<std::size_t>(count, std::max(1U, std::thread::hardware_concurrency()));
  {
    // The jthreads join when this block ends, so the results are complete before the scan below
    // reads them.
    std::vector<std::jthread> helpers;
    for (std::size_t worker = 1; worker < workers; ++worker) helpers.emplace_back(verify_in_turn);
    verify_in_turn();
  }

  // Every hash before the first settling one was verified (none was skipped before it).
  for (std::size_t index = 0; index < count; ++index) {
    // Hashes after the first settling one may have been verified as well, so the scan goes from
    // the front and stops at the first hit.
    auto& verified = results[index];
    if (verified && (!*verified || **verified)) return SettlingHash{index, std::move(*verified)};
  }
  return std::nullopt;
}

// " 1234 " is accepted and returned as "1234", the form that gets hashed. Counting bytes is
// enough, since each accepted character is an ASCII digit.
RepositoryResult<std::string> checked_staff_pin(std::string_view pin) {
  const std::string_view trimmed = trim_white_space(pin);
  if (trimmed.size() < 4 || trimmed.size() > 8 || !std::all_of(trimmed.begin(), trimmed.end(), is_ascii_digit))
    return Unexpected(RepositoryError::validation("Quick-login PIN must be 4 to 8 digits."));
  return std::string(trimmed);
}

// Length is counted in characters, not bytes: four two-byte letters fill 8 bytes but count as 4
// and are refused.
RepositoryResult<std::string> checked_staff_password(std::string_view password) {
  const std::string_view trimmed = trim_white_space(password);
  const std::size_t characters = character_count(trimmed);
  if (characters < 8 || characters > 128)
    return Unexpected(RepositoryError::validation("Password must be between 8 and 128 characters."));
  return std::string(trimmed);
}

RepositoryResult<void> set_staff_pin(const std::filesystem::path& database_path, std::string_view staff_public_id,
                                     std::string_view pin) {
  auto checked = checked_staff_pin(pin);
  if (!checked) return Unexpected(checked.error());
  auto hash = hash_secret_argon2id(*checked);
  if (!hash) return Unexpected(hash.error());
  // Needs the plain PIN: hashing the same PIN twice gives different texts because of the salt, so
  // comparing `hash` with stored hashes would find nothing.
  auto taken = pin_taken_by_another_member(database_path, staff_public_id, *checked);
  if (!taken) return Unexpected(taken.error());
  if (*taken)
    return Unexpected(RepositoryError::validation(
        "Another active staff member already uses that quick-login PIN. Choose a different PIN."));
  return store_secret_hash(database_path, staff_public_id, *hash, kPin);
}

// Has no counterpart to the PIN's comparison with other members, so two members may have the same
// password.
RepositoryResult<void> set_staff_password(const std::filesystem::path& database_path, std::string_view staff_public_id,
                                          std::string_view password) {
  auto checked = checked_staff_password(password);
  if (!checked) return Unexpected(checked.error());
  auto hash = hash_secret_argon2id(*checked);
  if (!hash) return Unexpected(hash.error());
  return store_secret_hash(database_path, staff_public_id, *hash, kPassword);
}

RepositoryResult<Json> handle_set_staff_pin(const RepositoryContext& context, const OperationArguments& arguments) {
  return set_secret_from_arguments(context, arguments, set_staff_pin);
}

RepositoryResult<Json> handle_set_staff_password(const RepositoryContext& context,
                                                 const OperationArguments& arguments) {
  return set_secret_from_arguments(context, arguments, set_staff_password);
}

}  // namespace tolvane::repository
