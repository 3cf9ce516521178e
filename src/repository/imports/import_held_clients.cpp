#include "repository/imports/import_held_clients.h"

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "repository/clients/phones.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_link_names.h"
#include "repository/imports/import_matching.h"
#include "repository/imports/import_values.h"
#include "util/unicode_text.h"

namespace tolvane::repository {
namespace {

// The shop's clients a phone or e-mail belongs to, held before the file (?3),
// leaving out those that carry a customer ID other than the row's (?4; NULL
// when the row gives none): those are other people of the same name.
const std::string kHeldColumns =
    fmt::format("SELECT c.first_name,c.last_name,c.preferred_name,{} FROM clients c ", kImportClientNameColumn);
constexpr std::string_view kNoOtherCustomerId =
    " AND NOT EXISTS(SELECT 1 FROM client_external_ids k WHERE k.client_id=c.id AND k.external_id<>?4)";
// ?1 the normalised digits, ?2 the same with the country code 1 in front, as
// the stored columns keep every digit typed.
const std::string kHeldByPhone =
    kHeldColumns +
    "WHERE c.id<=?3 AND ((c.normalized_primary_phone IN (?1,?2) AND c.normalized_primary_phone<>'') "
    "OR (c.normalized_alternate_phone IN (?1,?2) AND c.normalized_alternate_phone<>''))" +
    std::string(kNoOtherCustomerId) + " ORDER BY c.id";
// ?1 the e-mail; ?2 unused.
const std::string kHeldByEmail = kHeldColumns + "WHERE c.id<=?3 AND c.normalized_email=?1 AND c.normalized_email<>''" +
                                 std::string(kNoOtherCustomerId) + " ORDER BY c.id";

// First and last name, else the preferred name, folded as the shop's search
// folds them (import_name_key).
std::string client_name_key(std::string_view first_name, std::string_view last_name, std::string_view preferred_name) {
  std::string key = import_name_key(fmt::format("{} {}", first_name, last_name));
  return key.empty() ? import_name_key(preferred_name) : key;
}

// What a row gives of its person: name, phones, e-mail and customer ID, as compared.
struct RowPerson {
  std::string name_key;
  std::string name;  // as the import's sentences name a client
  std::vector<std::string> phones;
  std::string email;
  std::string external_id;  // empty when none
};

RowPerson row_person(const ImportRow& row) {
  const auto cell = [&](std::string_view field) { return import_row_value(row, field).value_or(""); };
  RowPerson person;
  person.name_key = client_name_key(cell("client.first_name"), cell("client.last_name"), cell("client.preferred_name"));
  person.name = single_spaced(fmt::format("{} {}", cell("client.first_name"), cell("client.last_name")));
  if (person.name.empty()) person.name = single_spaced(cell("client.preferred_name"));
  for (const std::string_view field : {"client.primary_phone", "client.alternate_phone", "client.third_phone"})
    if (std::string digits = normalize_phone(split_import_phone(cell(field)).number); !digits.empty())
      person.phones.push_back(std::move(digits));
  person.email = lower_case(cell("client.email"));
  // An ID too long is the row writer's to refuse.
  if (const auto id = import_row_external_id(row, "client.external_id"); id && *id) person.external_id = **id;
  return person;
}

// The name of the first client `query` finds whose name is the row's.
std::optional<std::string> namesake(database::Statement&& query, std::string_view name_key) {
  while (query.step())
    if (client_name_key(query.column_text(0), query.column_text(1), query.column_text(2)) == name_key)
      return query.column_text(3);
  return std::nullopt;
}

// A name with a phone or an e-mail, as an earlier row's client is noted under.
std::string phone_identity(std::string_view name_key, std::string_view digits) {
  return fmt::format("{}|phone {}", name_key, digits);
}

std::string email_identity(std::string_view name_key, std::string_view email) {
  return fmt::format("{}|e-mail {}", name_key, email);
}

HeldRecord held_in_shop(std::string_view name, std::string_view how) {
  return {fmt::format("The shop already holds this client: {}, with {}.", name, how)};
}

std::optional<HeldRecord> held_by_earlier_row(const RowPerson& person, const ImportEarlierRows& earlier) {
  const auto said = [](const ImportEarlierRows::EarlierClient& client, std::string_view what) {
    return HeldRecord{fmt::format("Row {} of this file is the same client: {}, with the same name and {}.",
                                  client.source_row, client.name, what),
                      client.source_row};
  };
  for (const std::string& digits : person.phones)
    if (const auto* client = earlier.client_with(phone_identity(person.name_key, digits), person.external_id))
      return said(*client, "phone");
  if (!person.email.empty())
    if (const auto* client = earlier.client_with(email_identity(person.name_key, person.email), person.external_id))
      return said(*client, "e-mail");
  return std::nullopt;
}

}  // namespace

std::optional<HeldRecord> held_client(database::Connection& connection, const ImportRow& row,
                                      const ImportEarlierRows& earlier) {
  const std::int64_t last_before = earlier.last_client_before_file();
  const RowPerson person = row_person(row);
  if (!person.external_id.empty())
    for (const ClientHolder& holder : clients_with_external_id(connection, person.external_id))
      if (holder.id <= last_before)
        return held_in_shop(holder.name, fmt::format("customer ID \u201c{}\u201d", person.external_id));
  if (person.name_key.empty()) return std::nullopt;
  const std::optional<std::string_view> external_id =
      person.external_id.empty() ? std::nullopt : std::optional<std::string_view>(person.external_id);
  for (const std::string& digits : person.phones) {
    if (auto name = namesake(
            std::move(
                connection.prepare(kHeldByPhone).bind_all(digits, with_country_code(digits), last_before, external_id)),
            person.name_key))
      return held_in_shop(*name, "the same name and phone");
  }
  if (!person.email.empty())
    if (auto name = namesake(
            std::move(connection.prepare(kHeldByEmail).bind_all(person.email, nullptr, last_before, external_id)),
            person.name_key))
      return held_in_shop(*name, "the same name and e-mail");
  return held_by_earlier_row(person, earlier);
}

void note_added_client(ImportEarlierRows& earlier, const ImportRow& row) {
  const RowPerson person = row_person(row);
  if (person.name_key.empty()) return;
  const ImportEarlierRows::EarlierClient client{row.source_row, person.name, person.external_id};
  for (const std::string& digits : person.phones) earlier.note_client(phone_identity(person.name_key, digits), client);
  if (!person.email.empty()) earlier.note_client(email_identity(person.name_key, person.email), client);
}

}  // namespace tolvane::repository
