#include "repository/imports/import_held_clients.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "repository/clients/phones.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_link_names.h"
#include "repository/imports/import_matching.h"
#include "repository/imports/import_values.h"
#include "util/unicode_text.h"

namespace tolvane::repository {
namespace {

// The phones a clients row may give, in the order they are compared.
constexpr std::array<std::string_view, 3> kPhoneFields = {"client.primary_phone", "client.alternate_phone",
                                                          "client.third_phone"};
constexpr std::size_t kRowPhones = kPhoneFields.size();
// The rank of the row's e-mail among what may find a client: after its phones, in their order.
constexpr auto kEmailRank = static_cast<std::int64_t>(kRowPhones);

// The shop's clients one of the row's phones or its e-mail belongs to, held
// before the file (?8), each with the rank of what found it (the phone's place
// on the row, or kEmailRank), leaving out those that carry a customer ID other
// than the row's (?9; NULL when the row gives none): those are other people of
// the same name. Phone k binds ?2k+1, its normalised digits, and ?2k+2, the
// same with the country code 1 in front, as the stored columns keep every
// digit typed; ?7 is the e-mail. One branch per column and key, each a lookup
// in that column's index, and only for what the row gives: an IN list or an
// ORDER BY here would build a temporary table or a sorter at every row of a
// file, and every branch opens its cursors even when its key is NULL.
std::string held_candidates_sql(std::size_t phones, bool email) {
  std::string sql;
  const auto branch = [&](std::int64_t rank, std::string_view column, std::size_t parameter) {
    if (!sql.empty()) sql += " UNION ALL ";
    sql += fmt::format(
        "SELECT {},c.id,c.first_name,c.last_name,c.preferred_name,{} FROM clients c WHERE c.{}=?{} AND c.{}<>'' "
        "AND c.id<=?8 AND NOT EXISTS(SELECT 1 FROM client_external_ids k WHERE k.client_id=c.id AND "
        "k.external_id<>?9)",
        rank, kImportClientNameColumn, column, parameter, column);
  };
  for (std::size_t phone = 0; phone < phones; ++phone)
    for (const std::string_view column : {"normalized_primary_phone", "normalized_alternate_phone"})
      for (const std::size_t key : {1, 2}) branch(static_cast<std::int64_t>(phone), column, 2 * phone + key);
  if (email) branch(kEmailRank, "normalized_email", 7);
  return sql;
}

// held_candidates_sql for each count of phones, without and with the e-mail.
const auto kHeldCandidates = [] {
  std::array<std::array<std::string, 2>, kRowPhones + 1> texts;
  for (std::size_t phones = 0; phones <= kRowPhones; ++phones)
    for (const bool email : {false, true}) texts[phones][email ? 1 : 0] = held_candidates_sql(phones, email);
  return texts;
}();

// A client's first and last name, else the preferred name, single-spaced as
// the import's sentences name a client, and folded as the shop's search folds
// it (import_name_key).
struct ClientName {
  std::string name;
  std::string key;
};

ClientName client_name(std::string_view first_name, std::string_view last_name, std::string_view preferred_name) {
  ClientName client{single_spaced(fmt::format("{} {}", first_name, last_name)), ""};
  client.key = import_name_key(client.name);
  if (!client.name.empty() && !client.key.empty()) return client;
  std::string preferred = single_spaced(preferred_name);
  if (client.key.empty()) client.key = import_name_key(preferred);
  if (client.name.empty()) client.name = std::move(preferred);
  return client;
}

// A name with a phone or an e-mail, as an earlier row's client is noted under.
std::string phone_identity(std::string_view name_key, std::string_view digits) {
  return fmt::format("{}|phone {}", name_key, digits);
}

std::string email_identity(std::string_view name_key, std::string_view email) {
  return fmt::format("{}|e-mail {}", name_key, email);
}

// A name with a phone or an e-mail, and which of the two it is ("phone", "e-mail").
struct Identity {
  std::string text;
  std::string_view what;
};

// What a row gives of its person: name, phones, e-mail and customer ID, as
// compared, and the identities it is noted under for later rows: none without a name.
struct RowPerson {
  std::string name_key;
  std::string name;  // as the import's sentences name a client
  std::vector<std::string> phones;
  std::string email;
  std::string external_id;  // empty when none
  std::vector<Identity> identities;
};

RowPerson row_person(const ImportRow& row) {
  const auto cell = [&](std::string_view field) { return import_row_value(row, field).value_or(""); };
  RowPerson person;
  ClientName name = client_name(cell("client.first_name"), cell("client.last_name"), cell("client.preferred_name"));
  person.name_key = std::move(name.key);
  person.name = std::move(name.name);
  for (const std::string_view field : kPhoneFields)
    if (std::string digits = normalize_phone(split_import_phone(cell(field)).number); !digits.empty())
      person.phones.push_back(std::move(digits));
  person.email = lower_case(cell("client.email"));
  // An ID too long is the row writer's to refuse.
  if (const auto id = import_row_external_id(row, "client.external_id"); id && *id) person.external_id = **id;
  if (person.name_key.empty()) return person;
  for (const std::string& digits : person.phones)
    person.identities.push_back({phone_identity(person.name_key, digits), "phone"});
  if (!person.email.empty()) person.identities.push_back({email_identity(person.name_key, person.email), "e-mail"});
  return person;
}

// The shop's client the row's person already is: the one of the row's name
// found by its first phone that finds one, else by its e-mail, the oldest
// when several are; its name and whether a phone found it.
struct ShopNamesake {
  std::string name;
  bool by_phone = false;
};

std::optional<ShopNamesake> shop_namesake(database::Connection& connection, const RowPerson& person,
                                          std::int64_t last_before) {
  const bool email = !person.email.empty();
  if (person.phones.empty() && !email) return std::nullopt;
  auto candidates = connection.prepare(kHeldCandidates[person.phones.size()][email ? 1 : 0]);
  for (std::size_t at = 0; at < person.phones.size(); ++at)
    candidates.bind(static_cast<int>(2 * at) + 1, person.phones[at])
        .bind(static_cast<int>(2 * at) + 2, with_country_code(person.phones[at]));
  if (email) candidates.bind(7, person.email);
  candidates.bind(8, last_before);
  if (!person.external_id.empty()) candidates.bind(9, person.external_id);
  std::optional<std::pair<std::int64_t, std::int64_t>> first;  // rank and client id
  std::string name;
  while (candidates.step()) {
    const std::pair found{candidates.column_int64(0), candidates.column_int64(1)};
    const auto same_name = [&] {
      return client_name(candidates.column_text(2), candidates.column_text(3), candidates.column_text(4)).key ==
             person.name_key;
    };
    if ((!first || found < *first) && same_name()) {
      first = found;
      name = candidates.column_text(5);
    }
  }
  if (!first) return std::nullopt;
  return ShopNamesake{std::move(name), first->first != kEmailRank};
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
  for (const Identity& identity : person.identities)
    if (const auto* client = earlier.client_with(identity.text, person.external_id))
      return said(*client, identity.what);
  return std::nullopt;
}

std::optional<HeldRecord> held_person(database::Connection& connection, const RowPerson& person,
                                      const ImportEarlierRows& earlier) {
  const std::int64_t last_before = earlier.last_client_before_file();
  if (!person.external_id.empty())
    for (const ClientHolder& holder : clients_with_external_id(connection, person.external_id))
      if (holder.id <= last_before)
        return held_in_shop(holder.name, fmt::format("customer ID \u201c{}\u201d", person.external_id));
  if (person.name_key.empty()) return std::nullopt;
  if (const auto namesake = shop_namesake(connection, person, last_before))
    return held_in_shop(namesake->name, namesake->by_phone ? "the same name and phone" : "the same name and e-mail");
  return held_by_earlier_row(person, earlier);
}

}  // namespace

std::optional<HeldRecord> held_client(database::Connection& connection, const ImportRow& row,
                                      ImportEarlierRows& earlier) {
  RowPerson person = row_person(row);
  auto held = held_person(connection, person, earlier);
  const ImportEarlierRows::EarlierClient client{row.source_row, person.name, person.external_id};
  for (Identity& identity : person.identities) earlier.note_client(std::move(identity.text), client);
  return held;
}

}  // namespace tolvane::repository
