#include "repository/visits/check_in_contact.h"

#include <utility>

#include "repository/clients/client_input.h"
#include "repository/clients/client_phones.h"
#include "repository/clients/phones.h"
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

std::optional<std::string> digits_of(const std::optional<std::string>& phone) {
  return phone ? std::optional(phone_digits(*phone)) : std::nullopt;
}

}  // namespace

RepositoryResult<CheckedContactUpdates> checked_contact_updates(const ContactUpdates& updates) {
  if (updates.primary_phone) {
    if (auto valid = validate_phone(*updates.primary_phone, PhoneRequirement::required); !valid)
      return Unexpected(std::move(valid).error());
  }
  if (updates.alternate_phone) {
    if (auto valid = validate_phone(*updates.alternate_phone, PhoneRequirement::optional); !valid)
      return Unexpected(std::move(valid).error());
  }
  if (updates.email) {
    if (auto valid = validate_email(*updates.email); !valid) return Unexpected(std::move(valid).error());
  }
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
  const std::optional<std::string> normalized_email =
      sent.email ? std::optional(lower_case(trim_white_space(*sent.email))) : std::nullopt;
  auto written = returning_repository_errors([&]() -> RepositoryResult<void> {
    connection.prepare(kUpdateClientContact)
        .bind_all(sent.primary_phone, digits_of(sent.primary_phone), sent.alternate_phone,
                  digits_of(sent.alternate_phone), sent.email, normalized_email, updates.stored_contact_method, now,
                  client_key)
        .run();
    return {};
  });
  if (!written || (!sent.primary_phone && !sent.alternate_phone)) return written;
  return save_client_contact_phones(connection, client_key, sent.primary_phone.value_or(""),
                                    sent.alternate_phone.value_or(""), now);
}

}  // namespace tolvane::repository
