// The IDs another program gave the clients and pets a shop brought in from it
// ("Customer ID", "Pet ID"), kept beside the records an import creates so that
// that program's later files (pets, appointments, grooming history) can name
// them. IDs compare exactly, after trimming; when several records carry one,
// the one kept last is meant. They work inside the import's transaction;
// statements failing throw SqliteError.
//
//   keep_client_external_id(connection, client_id, import_row_value(row, "client.external_id"));
//   auto owner = client_by_external_id(connection, "C-104");
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "database/sqlite.h"

namespace tolvane::repository {

// Nothing is kept for an absent ID.
void keep_client_external_id(database::Connection& connection, std::int64_t client_id,
                             std::optional<std::string_view> external_id);
void keep_pet_external_id(database::Connection& connection, std::int64_t pet_id,
                          std::optional<std::string_view> external_id);

// The client kept last with that ID, whatever its account status.
[[nodiscard]] std::optional<std::int64_t> client_by_external_id(database::Connection& connection,
                                                                std::string_view external_id);
// The active pet kept last with that ID.
[[nodiscard]] std::optional<std::int64_t> active_pet_by_external_id(database::Connection& connection,
                                                                    std::string_view external_id);

}  // namespace tolvane::repository
