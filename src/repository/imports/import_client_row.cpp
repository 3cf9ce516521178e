#include <fmt/format.h>

#include <array>
#include <string>

#include "repository/clients/client_phones.h"
#include "repository/clients/phones.h"
#include "repository/core/validators.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_row_writers.h"
#include "repository/imports/import_values.h"
#include "util/clock.h"
#include "util/unicode_text.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kInsertClient =
    "INSERT INTO clients(first_name,last_name,preferred_name,primary_phone,normalized_primary_phone,alternate_phone,"
    "normalized_alternate_phone,email,normalized_email,street_address,city,state_region,postal_code,"
    "preferred_contact_method,internal_notes,account_status,archived_at,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?18)";

// The stored form of a word the row gives for `what` ("account status"); a
// blank cell is `absent`, a word outside the list is refused with a sentence.
RepositoryResult<std::string_view> client_word(std::span<const ImportAlias> words, std::string_view what,
                                               std::optional<std::string_view> text, std::string_view absent) {
  if (!text) return absent;
  if (const auto stored = import_alias(words, *text)) return *stored;
  return Unexpected(RepositoryError::validation(fmt::format("Unknown {} \u201c{}\u201d.", what, *text)));
}

RepositoryResult<std::string_view> account_status(std::optional<std::string_view> text) {
  // This program's export writes the stored words; its screens say "Do not book".
  static constexpr std::array<ImportAlias, 8> kStatuses = {{
      {"active", "active"},
      {"on_hold", "on_hold"},
      {"on hold", "on_hold"},
      {"do_not_book", "on_hold"},
      {"do not book", "on_hold"},
      {"inactive", "inactive"},
      {"archived", "archived"},
      {"archive", "archived"},
  }};
  return client_word(kStatuses, "account status", text, "active");
}

RepositoryResult<std::string_view> contact_method(std::optional<std::string_view> text) {
  static constexpr std::array<ImportAlias, 8> kMethods = {{
      {"phone", "phone"},
      {"call", "phone"},
      {"text", "text"},
      {"sms", "text"},
      {"email", "email"},
      {"e-mail", "email"},
      {"none", "none"},
      {"do not contact", "none"},
  }};
  return client_word(kMethods, "contact method", text, "phone");
}

// The number of a phone cell. A phone here holds no extension, and one joined
// to the number would make digits no later row could find the client by: the
// extension goes to the client's notes, and the row says so.
std::string_view phone_without_extension(std::string_view text, std::string& notes, ImportRowWarnings& warnings) {
  const ImportPhone phone = split_import_phone(text);
  if (phone.extension.empty()) return text;
  notes += fmt::format("{}Phone {} extension {}", notes.empty() ? "" : "\n", phone.number, phone.extension);
  warnings.push_back(fmt::format(
      "\u201c{}\u201d is stored as the phone {}; its extension {} is kept in the client's notes, since a phone "
      "number here holds no extension.",
      text, phone.number, phone.extension));
  return phone.number;
}

}  // namespace

RepositoryResult<void> import_client_row(database::Connection& connection, const ImportRow& row,
                                         ImportEarlierRows& /*earlier*/, ImportRowWarnings& warnings) {
  const auto cell = [&](std::string_view field) { return import_row_value(row, field).value_or(""); };
  const std::string_view first_name = cell("client.first_name");
  const std::string_view last_name = cell("client.last_name");
  const std::string_view preferred_name = cell("client.preferred_name");
  if (first_name.empty() && last_name.empty() && preferred_name.empty())
    return Unexpected(RepositoryError::validation("Client first name, last name, or preferred name is required."));
  // "5.55301E+09" would otherwise read as a number with an extension.
  for (const std::string_view field : {"client.primary_phone", "client.alternate_phone", "client.third_phone"})
    if (auto readable = check_import_phone(cell(field)); !readable) return readable;
  std::string notes(cell("client.notes"));
  const auto phone_cell = [&](std::string_view field) { return phone_without_extension(cell(field), notes, warnings); };
  const std::string_view primary_phone = phone_cell("client.primary_phone");
  const std::string_view alternate_phone = phone_cell("client.alternate_phone");
  const std::string_view third_phone = phone_cell("client.third_phone");
  const std::string_view email = cell("client.email");
  for (const std::string_view phone : {primary_phone, alternate_phone, third_phone})
    if (auto valid = validate_phone(phone, PhoneRequirement::optional); !valid) return valid;
  if (auto valid = validate_email(email); !valid) return valid;
  auto status = account_status(import_row_value(row, "client.account_status"));
  if (!status) return Unexpected(std::move(status).error());
  auto contact = contact_method(import_row_value(row, "client.preferred_contact_method"));
  if (!contact) return Unexpected(std::move(contact).error());
  auto customer_id = unheld_client_external_id(connection, row);
  if (!customer_id) return Unexpected(std::move(customer_id).error());
  const std::int64_t now = now_unix_ms();
  const std::optional<std::int64_t> archived_at = *status == "archived" ? std::optional(now) : std::nullopt;
  connection.prepare(kInsertClient)
      .run_with(first_name, last_name, preferred_name, primary_phone, phone_digits(primary_phone), alternate_phone,
                phone_digits(alternate_phone), email, lower_case(email), cell("client.street"), cell("client.city"),
                cell("client.state"), cell("client.postal_code"), *contact, notes, *status, archived_at, now);
  const std::int64_t client_id = connection.last_insert_rowid();
  if (*customer_id) keep_client_external_id(connection, client_id, **customer_id);
  // The same phone list a client typed in gets: every later change of the list
  // rewrites the client's phone columns from it, and would drop numbers it lacked.
  if (auto listed = save_new_client_contact_phones(connection, client_id, primary_phone, alternate_phone, now); !listed)
    return listed;
  if (third_phone.empty()) return {};
  return save_client_other_phone(connection, client_id, third_phone, now);
}

}  // namespace tolvane::repository
