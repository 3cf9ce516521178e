/*
 * Reads another program's IDs from a row's cells, stores them beside new clients and pets, and
 * finds the holders of an ID again. All reading goes through import_row_external_id, so trimming,
 * the blank case and the length limit are the same for each field. For a client, the check for an
 * existing holder comes before the insert and the keeping after it, since the kept row needs the
 * client's id. Repeats inside one file are found separately, from the rows alone and without the
 * database.
 */
#include "repository/imports/import_external_ids.h"

#include <fmt/format.h>

#include <map>
#include <string>

#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// What a person calls the ID of each target field, for the sentences.
std::string_view external_id_word(std::string_view target_field) {
  if (target_field == "client.external_id") return "customer ID";
  if (target_field == "owner.external_id") return "owner ID";
  return "pet ID";
}

// "3", "3 and 5", "3, 5, and 9".
std::string row_list(const std::vector<std::uint32_t>& rows) {
  std::string listed;
  for (std::size_t at = 0; at < rows.size(); ++at) {
    // Two rows are joined by a bare "and". With three, the second gets ", " and the last ", and ".
    if (at > 0) listed += rows.size() == 2 ? " and " : (at + 1 == rows.size() ? ", and " : ", ");
    listed += std::to_string(rows[at]);
  }
  return listed;
}

}  // namespace

RepositoryResult<std::optional<std::string_view>> import_row_external_id(const ImportRow& row,
                                                                         std::string_view target_field) {
  const auto cell = row.values.find(target_field);
  if (cell == row.values.end()) return std::optional<std::string_view>();
  // The result is a view of the row's own cell, so the row must outlive it and its cell must stay
  // unchanged meanwhile.
  const std::string_view id = trim_white_space(cell->second);
  if (id.empty()) return std::optional<std::string_view>();
  // The limit counts characters, not bytes: 200 pass and 201 are refused.
  if (character_count(id) > kMostExternalIdCharacters)
    return Unexpected(RepositoryError::validation(fmt::format(
        "The {} is longer than {} characters.", external_id_word(target_field), kMostExternalIdCharacters)));
  return std::optional<std::string_view>(id);
}

RepositoryResult<std::optional<std::string_view>> unheld_client_external_id(database::Connection& connection,
                                                                            const ImportRow& row) {
  auto id = import_row_external_id(row, "client.external_id");
  // A refusal and a blank ID both go back as they are, so the database is asked only about a real
  // ID.
  if (!id || !*id) return id;
  // Holders come newest first, so the sentence names the client given the ID most recently.
  if (const auto holders = clients_with_external_id(connection, **id); !holders.empty())
    return Unexpected(RepositoryError::validation(
        fmt::format("Customer ID \u201c{}\u201d already belongs to {}; each client needs an ID of their own.", **id,
                    holders.front().name)));
  return id;
}

void keep_client_external_id(database::Connection& connection, std::int64_t client_id, std::string_view external_id) {
  connection.prepare("INSERT INTO client_external_ids(client_id,external_id) VALUES (?1,?2)")
      .bind_all(client_id, external_id)
      .run();
}

RepositoryResult<void> keep_pet_external_id(database::Connection& connection, std::int64_t pet_id,
                                            const ImportRow& row) {
  // Unlike a customer ID, a pet ID is not checked for other holders, because two owners' pets may
  // both be "1".
  auto id = import_row_external_id(row, "pet.external_id");
  if (!id) return Unexpected(std::move(id).error());
  if (!*id) return {};
  connection.prepare("INSERT INTO pet_external_ids(pet_id,external_id) VALUES (?1,?2)").bind_all(pet_id, **id).run();
  return {};
}

std::vector<std::optional<std::string>> repeated_customer_ids(const std::vector<ImportRow>& rows) {
  // The keys are views into the cells of `rows`, which stays unchanged while the map lives. Rows
  // whose ID is blank or too long are left out, so this function gives them no sentence.
  std::map<std::string_view, std::vector<std::size_t>> rows_by_id;
  for (std::size_t at = 0; at < rows.size(); ++at)
    if (const auto id = import_row_external_id(rows[at], "client.external_id"); id && *id)
      rows_by_id[**id].push_back(at);
  std::vector<std::optional<std::string>> refusals(rows.size());
  for (const auto& [id, indexes] : rows_by_id) {
    if (indexes.size() < 2) continue;
    std::vector<std::uint32_t> lines;
    // The map holds positions in `rows`, while the sentence needs the file's row numbers:
    // positions 1 and 3 with source rows 3 and 5 read "rows 3 and 5".
    for (const std::size_t at : indexes) lines.push_back(rows[at].source_row);
    const std::string sentence =
        fmt::format("Customer ID \u201c{}\u201d is on rows {} of this file; each client needs an ID of their own.", id,
                    row_list(lines));
    for (const std::size_t at : indexes) refusals[at] = sentence;
  }
  return refusals;
}

std::vector<ClientHolder> clients_with_external_id(database::Connection& connection, std::string_view external_id) {
  // Grouping lists a client once even if the ID was kept for it twice, and max(k.id) ranks it by
  // the latest keeping, not by the age of the client.
  static const std::string kHolders = fmt::format(
      "SELECT c.id,{} FROM client_external_ids k "
      "JOIN clients c ON c.id=k.client_id WHERE k.external_id=?1 GROUP BY c.id ORDER BY max(k.id) DESC",
      kImportClientNameColumn);
  auto query = connection.prepare(kHolders);
  query.bind_all(external_id);
  std::vector<ClientHolder> holders;
  while (query.step()) holders.push_back({query.column_int64(0), query.column_text(1)});
  return holders;
}

std::vector<PetHolder> pets_with_external_id(database::Connection& connection, std::string_view external_id) {
  // Owner and status are returned rather than filtered on, so the caller can tell apart pets of
  // different owners that share an ID.
  auto query = connection.prepare(
      "SELECT p.id,p.client_id,p.name,p.status FROM pet_external_ids k JOIN pets p ON p.id=k.pet_id "
      "WHERE k.external_id=?1 GROUP BY p.id ORDER BY max(k.id) DESC");
  query.bind_all(external_id);
  std::vector<PetHolder> holders;
  while (query.step())
    holders.push_back({query.column_int64(0), query.column_int64(1), query.column_text(2), query.column_text(3)});
  return holders;
}

}  // namespace tolvane::repository
