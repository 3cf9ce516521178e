/*
 * Checks a client sent by the page and turns it into the values of a stored row, and lays a
 * partial update over the current client. An update is merged first, and the merged whole then
 * passes the same checks as a new client, with the stored client alongside for its phones. Nothing
 * here touches the database or keeps state between calls, and a failed check yields its error and
 * no row.
 */
#include "repository/clients/client_input.h"

#include "repository/clients/phones.h"
#include "repository/core/validators.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {

namespace {

// Makes an owned copy, so the row does not depend on the input's lifetime.
std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

// A member sent in the changes replaces the current value; an absent one keeps it.
template <typename Value, typename Change>
void take_change(Value& value, const std::optional<Change>& change) {
  // An empty string counts as sent: a preferred name of "" replaces "Annie". No change can turn an
  // optional member back to absent; it can just make it empty.
  if (change) value = *change;
}

}  // namespace

RepositoryResult<std::string> parse_preferred_contact_method(std::string_view method) {
  if (method == "sms") return std::string("text");
  if (method == "phone" || method == "email" || method == "none") return std::string(method);
  return Unexpected(RepositoryError::validation("Choose a valid preferred contact method."));
}

RepositoryResult<std::string> parse_account_status(std::string_view status) {
  // The translation goes one way: "on_hold" itself is refused as input, so a stored status has to
  // be back in the page's words before it comes through here.
  if (status == "do_not_book") return std::string("on_hold");
  if (status == "active" || status == "archived") return std::string(status);
  return Unexpected(RepositoryError::validation("Choose a valid client account status."));
}

RepositoryResult<ClientRowValues> client_row_values(const ClientWriteInput& client, const Client* stored) {
  // One name of the three is enough, and white space does not count: a first name of " " with the
  // preferred name "Bo" passes, " " alone does not.
  if (trim_white_space(client.first_name).empty() && trim_white_space(client.last_name).empty() &&
      trim_white_space(client.preferred_name.value_or("")).empty()) {
    return Unexpected(RepositoryError::validation("Enter the client's first name, last name, or preferred name."));
  }
  // No value means there is no earlier client to compare with, as on creation.
  std::optional<std::string_view> stored_primary;
  std::optional<std::string_view> stored_alternate;
  if (stored != nullptr) {
    stored_primary = stored->primary_phone;
    // A stored client without an alternate phone gives an empty view, not a missing one: there is
    // an earlier number to compare with, and it is empty.
    stored_alternate = stored->alternate_phone ? std::string_view(*stored->alternate_phone) : std::string_view();
  }
  if (auto checked = validate_phone_change(client.primary_phone, stored_primary, PhoneRequirement::required); !checked)
    return Unexpected(checked.error());
  if (auto checked =
          validate_phone_change(client.alternate_phone.value_or(""), stored_alternate, PhoneRequirement::optional);
      !checked)
    return Unexpected(checked.error());
  if (auto checked = validate_email(client.email.value_or("")); !checked) return Unexpected(checked.error());
  auto contact_method = parse_preferred_contact_method(client.preferred_contact_method);
  if (!contact_method) return Unexpected(contact_method.error());
  // The default serves new clients; after a merge the current status already stands here.
  auto account_status = parse_account_status(client.account_status.value_or("active"));
  if (!account_status) return Unexpected(account_status.error());
  // Both e-mail columns come from this one trimmed text, so they differ in case alone.
  const std::string email = trimmed_or_empty(client.email);
  // Each phone is kept twice: trimmed as typed for display, and as digits for searching, so "(555)
  // 010-1234" is also stored as "5550101234". The initializers have to follow the order in which
  // ClientRowValues declares its members.
  return ClientRowValues{
      .first_name = trimmed(client.first_name),
      .last_name = trimmed(client.last_name),
      .preferred_name = trimmed_or_empty(client.preferred_name),
      .primary_phone = trimmed(client.primary_phone),
      .normalized_primary_phone = phone_digits(client.primary_phone),
      .alternate_phone = trimmed_or_empty(client.alternate_phone),
      .normalized_alternate_phone = phone_digits(client.alternate_phone.value_or("")),
      .email = email,
      .normalized_email = lower_case(email),
      .street_address = trimmed(client.address.street),
      .city = trimmed(client.address.city),
      .state_region = trimmed(client.address.state),
      .postal_code = trimmed(client.address.postal_code),
      .preferred_contact_method = std::move(*contact_method),
      .emergency_contact_name = trimmed_or_empty(client.emergency_contact),
      .internal_notes = trimmed_or_empty(client.internal_notes),
      .account_status = std::move(*account_status),
  };
}

ClientWriteInput merge_client_changes(const Client& current, const ClientUpdateInput& changes) {
  // The copy relies on Client holding the page's vocabulary: a contact method of "text" carried
  // over from a row would fail the check that follows the merge.
  ClientWriteInput merged{
      .first_name = current.first_name,
      .last_name = current.last_name,
      .preferred_name = current.preferred_name,
      .primary_phone = current.primary_phone,
      .alternate_phone = current.alternate_phone,
      .email = current.email,
      .address = current.address,
      .preferred_contact_method = current.preferred_contact_method,
      .emergency_contact = current.emergency_contact,
      .internal_notes = current.internal_notes,
      .account_status = current.account_status,
  };
  take_change(merged.first_name, changes.first_name);
  take_change(merged.last_name, changes.last_name);
  take_change(merged.preferred_name, changes.preferred_name);
  take_change(merged.primary_phone, changes.primary_phone);
  take_change(merged.alternate_phone, changes.alternate_phone);
  take_change(merged.email, changes.email);
  // The address is replaced whole, not member by member; a sent address carries all four texts, so
  // none of the old ones survives.
  take_change(merged.address, changes.address);
  take_change(merged.preferred_contact_method, changes.preferred_contact_method);
  take_change(merged.emergency_contact, changes.emergency_contact);
  take_change(merged.internal_notes, changes.internal_notes);
  take_change(merged.account_status, changes.account_status);
  return merged;
}

}  // namespace tolvane::repository
