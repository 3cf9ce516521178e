#pragma once
// Who a text goes to: one of the client's phone entries, chosen by id, or a
// number typed in (matched against the client's entries), and whether that
// number may be texted at all. Refusals come in a fixed order: opted out,
// then texts turned off, then a number without an E.164 form.
//
//   auto recipient = resolve_sms_recipient(connection, client_public_id, client_row_id,
//                                          phone_id, typed_number);
//   if (!recipient) return Unexpected(recipient.error());  // "Mobile ((555) 010-0123) is marked do not text."

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

struct SmsRecipient {
  std::int64_t client_id = 0;
  std::optional<std::int64_t> client_phone_id;  // none for a number not on the client's list
  std::string recipient;                        // the number as the message log keeps it
  std::string send_to;                          // E.164, for the provider
  std::optional<std::string> recipient_label;   // none for a number not on the client's list
};

enum class PhoneRefusal { opted_out, texts_turned_off, not_textable };

// The first refusal that applies, or none. `e164` is the number's E.164 form, if it has one.
[[nodiscard]] std::optional<PhoneRefusal> check_phone_textable(bool sms_enabled, bool opted_out,
                                                               const std::optional<std::string>& e164);

// "{label} ({number})" when the label is not blank, else the number.
[[nodiscard]] std::string recipient_display_label(std::string_view label, std::string_view number);

// "{} is marked do not text.", "Text messages are turned off for {}.",
// "{} is not a phone number Tolvane can text."
[[nodiscard]] std::string phone_not_textable_message(PhoneRefusal refusal, std::string_view display_label);

// The client's entry whose normalised digits are `digits`.
struct ClientPhoneMatch {
  std::int64_t id = 0;
  std::string label;
  std::string phone;
  bool sms_enabled = false;
  bool opted_out = false;
};
[[nodiscard]] RepositoryResult<std::optional<ClientPhoneMatch>> find_client_phone_by_number(
    database::Connection& connection, std::int64_t client_row_id, std::string_view digits);

// The recipient of a text to the client: the entry `client_phone_id` (which
// must be the client's) when given, else the typed `number`; Validation
// "Choose a phone number before sending." when both are absent. Both are
// trimmed by the caller, blank ones passed as none.
[[nodiscard]] RepositoryResult<SmsRecipient> resolve_sms_recipient(database::Connection& connection,
                                                                   std::string_view client_public_id,
                                                                   std::int64_t client_row_id,
                                                                   const std::optional<std::string>& client_phone_id,
                                                                   const std::optional<std::string>& number);

}  // namespace tolvane::repository
