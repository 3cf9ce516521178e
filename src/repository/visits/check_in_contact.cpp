/*
 * Works in two stages so that nothing is written until every field has passed. The check stage
 * compares a resent phone with the client's stored one and translates the contact method; the save
 * stage takes that checked copy and updates the client row, then the phone list, then the
 * pickup-text flags. The save stage must read the old numbers before it overwrites them, because
 * the last step finds the replaced ones by comparing the row before and after.
 */
#include "repository/visits/check_in_contact.h"

#include <algorithm>
#include <array>
#include <utility>

#include "repository/clients/client_input.h"
#include "repository/clients/client_phones.h"
#include "repository/clients/phones.h"
#include "repository/core/record_lists.h"
#include "repository/core/validators.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// A field that is none keeps its column and its twin.
constexpr std::string_view kUpdateClientContact =
    "UPDATE clients SET primary_phone=coalesce(?1,primary_phone),"
    "normalized_primary_phone=coalesce(?2,normalized_primary_phone),alternate_phone=coalesce(?3,alternate_phone),"
    "normalized_alternate_phone=coalesce(?4,normalized_alternate_phone),email=coalesce(?5,email),"
    "normalized_email=coalesce(?6,normalized_email),preferred_contact_method=coalesce(?7,preferred_contact_method),"
    "updated_at=?8 WHERE id=?9";

// A number the desk took out of the client's two contact fields stays on the
// phone list but stops receiving pickup texts: the owner gave another one.
constexpr std::string_view kStopPickupTexts =
    "UPDATE client_phones SET pickup_notifications=0,updated_at=?1 "
    "WHERE client_id=?2 AND normalized_phone=?3 AND pickup_notifications=1";

// An absent phone stays absent, so the coalesce in kUpdateClientContact keeps the normalised
// column. A phone sent as empty text still counts as sent and is passed on.
std::optional<std::string> digits_of(const std::optional<std::string>& phone) {
  return phone ? std::optional(phone_digits(*phone)) : std::nullopt;
}

// The client's primary and alternate numbers as stored.
std::array<std::string, 2> contact_phones(database::Connection& connection, std::int64_t client_key) {
  // A missing client row is thrown, not returned, so calls to this helper belong inside a
  // returning_repository_errors lambda, as they are below.
  auto select = connection.prepare("SELECT primary_phone,alternate_phone FROM clients WHERE id=?1");
  select.bind_int64(1, client_key);
  if (!select.step()) throw_missing_row();
  return {select.column_text(0), select.column_text(1)};
}

// The client's primary and alternate numbers in the phone list's normalised form.
std::array<std::string, 2> contact_numbers(database::Connection& connection, std::int64_t client_key) {
  // Uses normalize_phone rather than phone_digits, because the results are matched against
  // client_phones.normalized_phone.
  const auto [primary, alternate] = contact_phones(connection, client_key);
  return {normalize_phone(primary), normalize_phone(alternate)};
}

// Compares numbers as sets, not field by field. If the fields held A and B and now hold B and C,
// only A loses its pickup texts; swapping primary and alternate stops none.
RepositoryResult<void> stop_pickup_texts_to_replaced(database::Connection& connection, std::int64_t client_key,
                                                     const std::array<std::string, 2>& before, std::int64_t now) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    const std::array<std::string, 2> after = contact_numbers(connection, client_key);
    for (const std::string& number : before) {
      // An empty entry means the field held no number, and a number still in either field has not
      // been replaced.
      if (number.empty() || std::ranges::find(after, number) != after.end()) continue;
      connection.prepare(kStopPickupTexts).bind_all(now, client_key, number).run();
    }
    return {};
  });
}

}  // namespace

RepositoryResult<CheckedContactUpdates> checked_contact_updates(database::Connection& connection,
                                                                std::int64_t client_key,
                                                                const ContactUpdates& updates) {
  // The client row is read only when a phone was sent, since only phones are compared with stored
  // values.
  if (updates.primary_phone || updates.alternate_phone) {
    auto stored = returning_repository_errors(
        [&]() -> RepositoryResult<std::array<std::string, 2>> { return contact_phones(connection, client_key); });
    if (!stored) return Unexpected(std::move(stored).error());
    const auto& [primary, alternate] = *stored;
    if (updates.primary_phone) {
      if (auto valid = validate_phone_change(*updates.primary_phone, primary, PhoneRequirement::required); !valid)
        return Unexpected(std::move(valid).error());
    }
    if (updates.alternate_phone) {
      if (auto valid = validate_phone_change(*updates.alternate_phone, alternate, PhoneRequirement::optional); !valid)
        return Unexpected(std::move(valid).error());
    }
  }
  if (updates.email) {
    if (auto valid = validate_email(*updates.email); !valid) return Unexpected(std::move(valid).error());
  }
  // The stored method stays none when the desk sent none, and the update then keeps the column.
  CheckedContactUpdates checked{.sent = updates, .stored_contact_method = std::nullopt};
  if (updates.preferred_contact_method) {
    auto stored = parse_preferred_contact_method(*updates.preferred_contact_method);
    if (!stored) return Unexpected(std::move(stored).error());
    checked.stored_contact_method = std::move(*stored);
  }
  return checked;
}

RepositoryResult<void> save_contact_updates(database::Connection& connection, std::int64_t client_key,
                                            const CheckedContactUpdates& updates, std::int64_t now) {
  const ContactUpdates& sent = updates.sent;
  // An empty e-mail becomes empty text here, not none, so it overwrites the old twin instead of
  // keeping it.
  const std::optional<std::string> normalized_email =
      sent.email ? std::optional(lower_case(trim_white_space(*sent.email))) : std::nullopt;
  const bool phones_sent = sent.primary_phone || sent.alternate_phone;
  std::array<std::string, 2> numbers_before;
  auto written = returning_repository_errors([&]() -> RepositoryResult<void> {
    // Has to run before the update below; afterwards the row no longer holds the replaced numbers.
    if (phones_sent) numbers_before = contact_numbers(connection, client_key);
    connection.prepare(kUpdateClientContact)
        .bind_all(sent.primary_phone, digits_of(sent.primary_phone), sent.alternate_phone,
                  digits_of(sent.alternate_phone), sent.email, normalized_email, updates.stored_contact_method, now,
                  client_key)
        .run();
    return {};
  });
  // Without a phone in the updates, the phone list and its flags are left untouched.
  if (!written || !phones_sent) return written;
  if (auto listed = save_client_contact_phones(connection, client_key, sent.primary_phone.value_or(""),
                                               sent.alternate_phone.value_or(""), now);
      !listed)
    return listed;
  // Runs after the row update because it reads the row again to learn which numbers are still in
  // use.
  return stop_pickup_texts_to_replaced(connection, client_key, numbers_before, now);
}

}  // namespace tolvane::repository
