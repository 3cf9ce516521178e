// searchClients: the client list of the page. Finds clients by part of a name
// (in either order), the preferred name, the e-mail, an unbroken run of phone
// digits or the name of one of their pets; active clients first, then those on
// hold, then the rest, each group by last and first name, and clients of one
// name oldest first.
//
//   auto page = search_clients(database_path, "lovelace ada", {.page = 1, .page_size = 25});
#pragma once

#include <filesystem>
#include <string_view>

#include "repository/clients/client_input.h"
#include "repository/clients/clients.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/paging.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// Validation "Search text must be 160 characters or fewer." before the database
// is opened. Archived clients are left out unless `includeArchived` is true.
[[nodiscard]] RepositoryResult<Page<Client>> search_clients(const std::filesystem::path& database_path,
                                                            std::string_view search_text,
                                                            const ClientSearchOptions& options);

[[nodiscard]] RepositoryResult<Json> handle_search_clients(const RepositoryContext& context,
                                                           const OperationArguments& arguments);

}  // namespace tolvane::repository
