// The IDs another program gave the clients and pets a shop brought in from it
// ("Customer ID", "Pet ID"), kept beside the records an import creates so that
// that program's later files (pets, appointments, grooming history) can name
// them. An ID is read as the file wrote it, only trimmed: the apostrophe a
// spreadsheet-safe export puts before "=1+2" is part of the other program's
// ID, so "'=1+2" and "=1+2" stay two IDs. A customer ID belongs to one client:
// a second client is never given one already kept. Pet IDs are often numbered
// per customer, so a pet ID is only one within its owner. They work inside the
// import's transaction; statements failing throw SqliteError.
//
//   auto id = import_row_external_id(row, "owner.external_id");   // none, an ID, or a sentence
//   auto customer_id = unheld_client_external_id(connection, row);    // before the client is inserted
//   if (*customer_id) keep_client_external_id(connection, client_id, **customer_id);
//   std::vector<ClientHolder> holders = clients_with_external_id(connection, "C-104");
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "repository/imports/import_input.h"

namespace tolvane::repository {

inline constexpr std::size_t kMostExternalIdCharacters = 200;

// The ID in the row's `target_field`, trimmed and otherwise as written; none
// when the cell is missing or blank. Validation beyond 200 characters.
[[nodiscard]] RepositoryResult<std::optional<std::string_view>> import_row_external_id(const ImportRow& row,
                                                                                       std::string_view target_field);

// The row's "client.external_id", checked before its client is written (a
// refused row then writes nothing); none when blank. Validation when another
// client already has it, or when it is too long.
[[nodiscard]] RepositoryResult<std::optional<std::string_view>> unheld_client_external_id(
    database::Connection& connection, const ImportRow& row);
// Keeps that ID for the client just inserted.
void keep_client_external_id(database::Connection& connection, std::int64_t client_id, std::string_view external_id);
// Keeps the row's "pet.external_id" (if any) for the pet just inserted;
// Validation when it is too long.
[[nodiscard]] RepositoryResult<void> keep_pet_external_id(database::Connection& connection, std::int64_t pet_id,
                                                          const ImportRow& row);

// For each row of a clients file, the sentence that refuses it because its
// customer ID is on another row of the same file too ("…rows 3 and 5…"), or
// none. Neither row is meant more than the other, so every such row is refused.
[[nodiscard]] std::vector<std::optional<std::string>> repeated_customer_ids(const std::vector<ImportRow>& rows);

// A client's name in the import's sentences, as a result column of `clients c`:
// first and last name, else the preferred name.
inline constexpr std::string_view kImportClientNameColumn =
    "coalesce(nullif(trim(c.first_name||' '||c.last_name),''),c.preferred_name)";

// A client or pet that carries an ID.
struct ClientHolder {
  std::int64_t id = 0;
  std::string name;
};
struct PetHolder {
  std::int64_t id = 0;
  std::int64_t client_id = 0;
  std::string name;
  std::string status;  // "active", "archived" or "deceased"
};

// Every client kept with that ID (one, unless kept before IDs were refused to
// a second client), newest first.
[[nodiscard]] std::vector<ClientHolder> clients_with_external_id(database::Connection& connection,
                                                                 std::string_view external_id);
// Every pet kept with that ID, of any status and owner, newest first.
[[nodiscard]] std::vector<PetHolder> pets_with_external_id(database::Connection& connection,
                                                           std::string_view external_id);

}  // namespace tolvane::repository
