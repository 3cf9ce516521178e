/*
 * Turns a chosen phone entry or a typed number into the recipient of a text, or into a validation
 * error that names the number. Both routes end in check_phone_textable, so a typed number that is
 * on the client's list is held to the same opt-out and texting switches as the entry itself. The
 * result carries two forms of the number: one for the message log and one in E.164 for the
 * provider. Nothing is written here; the database is only read.
 */
#include "repository/messaging/sms_recipient.h"

#include <fmt/format.h>

#include "repository/clients/client_phones.h"
#include "repository/clients/phones.h"
#include "repository/core/public_ids.h"
#include "repository/core/validators.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

RepositoryError refused(PhoneRefusal refusal, std::string_view label, std::string_view number) {
  return RepositoryError::validation(phone_not_textable_message(refusal, recipient_display_label(label, number)));
}

RepositoryResult<SmsRecipient> recipient_from_entry(database::Connection& connection, std::string_view client_public_id,
                                                    std::int64_t client_row_id, std::string_view phone_public_id) {
  // The entry can turn out to be absent twice: when its public id is looked up, and when the row
  // is loaded and comes back as none. Each ends the call with an error.
  auto row_id = lookup_id_by_public_id(connection, "client_phones", phone_public_id);
  if (!row_id) return Unexpected(row_id.error());
  auto phone = load_client_phone(connection, *row_id);
  if (!phone) return Unexpected(phone.error());
  if (!*phone) return Unexpected(RepositoryError::not_found("phone number"));
  // The lookup by public id is not limited to one client, so ownership has to be checked before
  // the entry is used.
  if ((*phone)->client_id != client_public_id)
    return Unexpected(RepositoryError::validation("That phone number belongs to a different client."));
  // The entry's E.164 form is none for a number stored with an extension, whose digits would reach someone else.
  const ClientPhone& entry = **phone;
  const std::optional<std::string> e164 = non_blank(entry.e164);
  // Passing this check also proves that e164 holds a value, because a number without one is
  // refused; the dereference below relies on that.
  if (auto refusal = check_phone_textable(entry.sms_enabled, entry.opted_out, e164))
    return Unexpected(refused(*refusal, entry.label, entry.number));
  return SmsRecipient{.client_id = client_row_id,
                      .client_phone_id = *row_id,
                      .recipient = entry.number,
                      .send_to = *e164,
                      .recipient_label = entry.label};
}

RepositoryResult<SmsRecipient> recipient_from_number(database::Connection& connection, std::int64_t client_row_id,
                                                     std::string_view number) {
  // The same digits serve twice: to build the E.164 form and to find a matching entry of the
  // client.
  const std::string digits = normalize_phone(number);
  // Digits typed after an extension mark would be dialled as part of the number.
  const std::optional<std::string> send_to = phone_has_extension(number) ? std::nullopt : format_phone_e164(digits);
  // Refuses before the lookup, so send_to holds a value from here on. With no label to show, the
  // message names the number as it was typed.
  if (!send_to) return Unexpected(refused(PhoneRefusal::not_textable, "", number));

  // Typing a number that is already on the list must not get round its settings, so the client's
  // entries are searched before the number is accepted.
  auto match = find_client_phone_by_number(connection, client_row_id, digits);
  if (!match) return Unexpected(match.error());
  // A number that is not on the list has no opt-out or texting switch to check, so its E.164 form
  // alone is enough.
  if (!*match)
    return SmsRecipient{.client_id = client_row_id,
                        .client_phone_id = std::nullopt,
                        .recipient = format_phone_display(digits),
                        .send_to = *send_to,
                        .recipient_label = std::nullopt};
  const ClientPhoneMatch& entry = **match;
  if (auto refusal = check_phone_textable(entry.sms_enabled, entry.opted_out, send_to))
    return Unexpected(refused(*refusal, entry.label, entry.phone));
  // The log keeps the number as the entry has it, while the provider gets the form built from the
  // typed digits.
  return SmsRecipient{.client_id = client_row_id,
                      .client_phone_id = entry.id,
                      .recipient = entry.phone,
                      .send_to = *send_to,
                      .recipient_label = entry.label};
}

}  // namespace

// The order decides which reason is shown: an entry that is opted out and also has texts turned
// off is reported as opted out.
std::optional<PhoneRefusal> check_phone_textable(bool sms_enabled, bool opted_out,
                                                 const std::optional<std::string>& e164) {
  if (opted_out) return PhoneRefusal::opted_out;
  if (!sms_enabled) return PhoneRefusal::texts_turned_off;
  if (!e164) return PhoneRefusal::not_textable;
  return std::nullopt;
}

std::string recipient_display_label(std::string_view label, std::string_view number) {
  // Trimming serves the test only. A label of two spaces gives the bare number, while " Mobile" is
  // printed with its leading space.
  if (trim_white_space(label).empty()) return std::string(number);
  return fmt::format("{} ({})", label, number);
}

std::string phone_not_textable_message(PhoneRefusal refusal, std::string_view display_label) {
  switch (refusal) {
    case PhoneRefusal::opted_out:
      return fmt::format("{} is marked do not text.", display_label);
    case PhoneRefusal::texts_turned_off:
      return fmt::format("Text messages are turned off for {}.", display_label);
    // Leaves the switch for the sentence at the end, so the function returns text on every path.
    case PhoneRefusal::not_textable:
      break;
  }
  return fmt::format("{} is not a phone number Tolvane can text.", display_label);
}

RepositoryResult<std::optional<ClientPhoneMatch>> find_client_phone_by_number(database::Connection& connection,
                                                                              std::int64_t client_row_id,
                                                                              std::string_view digits) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<ClientPhoneMatch>> {
    // Comparing with 1 in SQL gives 0 or 1, so a stored 2 counts as false for either switch. The
    // client id in the condition keeps another client's entry with the same digits out.
    auto select = connection.prepare(
        "SELECT id,label,phone,sms_enabled=1,opted_out=1 FROM client_phones WHERE client_id=?1 AND "
        "normalized_phone=?2");
    select.bind_all(client_row_id, digits);
    if (!select.step()) return std::optional<ClientPhoneMatch>();
    return ClientPhoneMatch{.id = select.column_int64(0),
                            .label = select.column_text(1),
                            .phone = select.column_text(2),
                            .sms_enabled = select.column_int64(3) != 0,
                            .opted_out = select.column_int64(4) != 0};
  });
}

RepositoryResult<SmsRecipient> resolve_sms_recipient(database::Connection& connection,
                                                     std::string_view client_public_id, std::int64_t client_row_id,
                                                     const std::optional<std::string>& client_phone_id,
                                                     const std::optional<std::string>& number) {
  // The id wins when both are given, and a failure there is returned as it is, without falling
  // back to the typed number.
  if (client_phone_id) return recipient_from_entry(connection, client_public_id, client_row_id, *client_phone_id);
  if (number) return recipient_from_number(connection, client_row_id, *number);
  return Unexpected(RepositoryError::validation("Choose a phone number before sending."));
}

}  // namespace tolvane::repository
