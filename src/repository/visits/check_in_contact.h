// The contact details an owner corrects at the desk during check-in: phone
// numbers, e-mail address and preferred contact method. A field left out keeps
// the stored value; the empty text clears the alternate phone or the e-mail.
//
//   auto contact = checked_contact_updates(connection, client_key, input.contact_updates.value());  // checked first
//   if (!contact) return Unexpected(contact.error());
//   if (auto saved = save_contact_updates(connection, client_key, *contact, now); !saved) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database/sqlite.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

struct ContactUpdates {
  std::optional<std::string> primary_phone;
  std::optional<std::string> alternate_phone;
  std::optional<std::string> email;
  std::optional<std::string> preferred_contact_method;  // the page's word: "sms", "phone", "email", "none"
};

template <>
struct InputRecord<ContactUpdates> {
  using R = ContactUpdates;
  static constexpr auto layout = record_layout<R>(
      "ContactUpdates", field("primaryPhone", &R::primary_phone), field("alternatePhone", &R::alternate_phone),
      field("email", &R::email), field("preferredContactMethod", &R::preferred_contact_method));
};

// Updates whose fields have passed their checks, the contact method in its stored word.
struct CheckedContactUpdates {
  ContactUpdates sent;
  std::optional<std::string> stored_contact_method;  // "text" for "sms"
};

// Checks, in this order: the primary phone (at least 7 digits), the alternate
// phone (none, or at least 7 digits), the e-mail address, the contact method;
// the first failure is its Validation sentence. A phone equal to the one the
// client (row `client_key`) holds is not checked again, as on the client form:
// the page resends the numbers it shows, and one stored under an older rule
// must not stop the e-mail or the other number being corrected.
[[nodiscard]] RepositoryResult<CheckedContactUpdates> checked_contact_updates(database::Connection& connection,
                                                                              std::int64_t client_key,
                                                                              const ContactUpdates& updates);

// Writes the updates into the client's row (texts as sent, their digit and
// lower-case twins beside them, `updated_at` = `now`) and records the phones
// sent in the client's phone list, the authority that texting reads, as the
// client form does: the primary as the primary entry, the alternate beside it,
// each when it can be texted. A number these replace in the client's contact
// fields stays on the list but no longer receives pickup texts.
[[nodiscard]] RepositoryResult<void> save_contact_updates(database::Connection& connection, std::int64_t client_key,
                                                          const CheckedContactUpdates& updates, std::int64_t now);

}  // namespace tolvane::repository
