// The client operations: createClient, updateClient, archiveClient, getClient.
// Each write runs in one BEGIN IMMEDIATE transaction that also keeps the
// client's phone list in step and writes one audit row, and answers the client
// as it reads back after the change. Clients are archived, never deleted.
//
//   auto created = create_client(database_path, input);
//   if (!created) return Unexpected(created.error());  // "Enter a valid email address." ...
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "repository/clients/client_input.h"
#include "repository/clients/clients.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// Checks the input before the database is opened; audit "client.created".
[[nodiscard]] RepositoryResult<Client> create_client(const std::filesystem::path& database_path,
                                                     const ClientWriteInput& input);

// Lays `changes` over the current client, checks the result and rewrites the
// row; audit "client.updated". An unknown id is NotFound "client".
[[nodiscard]] RepositoryResult<Client> update_client(const std::filesystem::path& database_path,
                                                     std::string_view client_public_id,
                                                     const ClientUpdateInput& changes);

// Sets the status "archived", keeping the first archiving time; audit "client.archived".
[[nodiscard]] RepositoryResult<Client> archive_client(const std::filesystem::path& database_path,
                                                      std::string_view client_public_id);

// The client, or none when no client has that id.
[[nodiscard]] RepositoryResult<std::optional<Client>> get_client(const std::filesystem::path& database_path,
                                                                 std::string_view client_public_id);

// Operation table handlers.
[[nodiscard]] RepositoryResult<Json> handle_get_client(const RepositoryContext& context,
                                                       const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_create_client(const RepositoryContext& context,
                                                          const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_update_client(const RepositoryContext& context,
                                                          const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_archive_client(const RepositoryContext& context,
                                                           const OperationArguments& arguments);

}  // namespace tolvane::repository
