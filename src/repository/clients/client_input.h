// What the page sends to create, change and search clients, and the checks a
// client must pass before anything is written.
//
//   auto input = arguments.record<ClientWriteInput>(0);
//   auto row = client_row_values(*input);  // validated, trimmed, in the stored vocabulary
//   if (!row) return Unexpected(row.error());  // "Enter a valid email address." ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "repository/clients/address.h"
#include "repository/clients/clients.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

// A whole client (createClient), in the page's vocabulary.
struct ClientWriteInput {
  std::string first_name;
  std::string last_name;
  std::optional<std::string> preferred_name;
  std::string primary_phone;
  std::optional<std::string> alternate_phone;
  std::optional<std::string> email;
  Address address;
  std::string preferred_contact_method;  // "sms", "phone", "email", "none"
  std::optional<std::string> emergency_contact;
  std::optional<std::string> internal_notes;
  std::optional<std::string> account_status;  // "active" (when absent), "do_not_book", "archived"
};

// The changes of updateClient: every member optional; absent keeps the current value.
struct ClientUpdateInput {
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;
  std::optional<std::string> preferred_name;
  std::optional<std::string> primary_phone;
  std::optional<std::string> alternate_phone;
  std::optional<std::string> email;
  std::optional<Address> address;
  std::optional<std::string> preferred_contact_method;
  std::optional<std::string> emergency_contact;
  std::optional<std::string> internal_notes;
  std::optional<std::string> account_status;
};

struct ClientSearchOptions {
  std::optional<std::uint32_t> page;
  std::optional<std::uint32_t> page_size;
  std::optional<bool> include_archived;
};

template <>
struct InputRecord<ClientWriteInput> {
  using R = ClientWriteInput;
  static constexpr auto layout = record_layout<R>(
      "ClientWriteInput", field("firstName", &R::first_name), field("lastName", &R::last_name),
      field("preferredName", &R::preferred_name), field("primaryPhone", &R::primary_phone),
      field("alternatePhone", &R::alternate_phone), field("email", &R::email), field("address", &R::address),
      field("preferredContactMethod", &R::preferred_contact_method), field("emergencyContact", &R::emergency_contact),
      field("internalNotes", &R::internal_notes), field("accountStatus", &R::account_status));
};

template <>
struct InputRecord<ClientUpdateInput> {
  using R = ClientUpdateInput;
  static constexpr auto layout = record_layout<R>(
      "ClientUpdateInput", field("firstName", &R::first_name), field("lastName", &R::last_name),
      field("preferredName", &R::preferred_name), field("primaryPhone", &R::primary_phone),
      field("alternatePhone", &R::alternate_phone), field("email", &R::email), field("address", &R::address),
      field("preferredContactMethod", &R::preferred_contact_method), field("emergencyContact", &R::emergency_contact),
      field("internalNotes", &R::internal_notes), field("accountStatus", &R::account_status));
};

template <>
struct InputRecord<ClientSearchOptions> {
  using R = ClientSearchOptions;
  static constexpr auto layout =
      record_layout<R>("ClientSearchOptions", field("page", &R::page), field("pageSize", &R::page_size),
                       field("includeArchived", &R::include_archived));
};

// The seventeen stored columns of a client row, from first_name to account_status.
struct ClientRowValues {
  std::string first_name;
  std::string last_name;
  std::string preferred_name;
  std::string primary_phone;
  std::string normalized_primary_phone;  // every ASCII digit, a leading 1 included
  std::string alternate_phone;
  std::string normalized_alternate_phone;
  std::string email;
  std::string normalized_email;  // trimmed, then lower case beyond ASCII too
  std::string street_address;
  std::string city;
  std::string state_region;
  std::string postal_code;
  std::string preferred_contact_method;  // stored vocabulary
  std::string emergency_contact_name;
  std::string internal_notes;
  std::string account_status;  // stored vocabulary
};

// The page's contact method to the stored one ("sms" -> "text"); anything else,
// "text" included, is Validation "Choose a valid preferred contact method.".
[[nodiscard]] RepositoryResult<std::string> parse_preferred_contact_method(std::string_view method);

// The page's account status to the stored one ("do_not_book" -> "on_hold");
// anything else is Validation "Choose a valid client account status.".
[[nodiscard]] RepositoryResult<std::string> parse_account_status(std::string_view status);

// `client` checked (the name, phone and e-mail checks, contact method, account
// status, in that order, stopping at the first failure) and turned into the
// stored column values. A phone equal to the one `stored` (the client as it
// was) holds is not checked again: an update that leaves a number alone is
// never refused for it, whatever rule it was stored under.
[[nodiscard]] RepositoryResult<ClientRowValues> client_row_values(const ClientWriteInput& client,
                                                                  const Client* stored = nullptr);

// The current client (`current`, in the page's vocabulary) with `changes` laid over it.
[[nodiscard]] ClientWriteInput merge_client_changes(const Client& current, const ClientUpdateInput& changes);

}  // namespace tolvane::repository
