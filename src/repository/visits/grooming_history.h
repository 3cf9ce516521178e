// A pet's grooming history: its completed grooming records, newest first,
// page by page (listGroomingRecords), and its last groom
// (getLastGroomingRecord). Drafts are not history and never show here.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/paging.h"
#include "repository/core/repository_error.h"
#include "repository/visits/grooming_record.h"
#include "util/json.h"

namespace tolvane::repository {

// The page of the pet's completed records, by `groomed_at` newest first, then the higher key.
[[nodiscard]] RepositoryResult<Page<GroomingRecord>> list_grooming_records(const std::filesystem::path& database_path,
                                                                           std::string_view pet_public_id,
                                                                           const PageRequest& request);

// The pet's newest completed record, or none.
[[nodiscard]] RepositoryResult<std::optional<GroomingRecord>> get_last_grooming_record(
    const std::filesystem::path& database_path, std::string_view pet_public_id);

// listGroomingRecords (0: pet id, 1: PageRequest) and getLastGroomingRecord (0: pet id).
[[nodiscard]] RepositoryResult<Json> handle_list_grooming_records(const RepositoryContext& context,
                                                                  const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_get_last_grooming_record(const RepositoryContext& context,
                                                                     const OperationArguments& arguments);

}  // namespace tolvane::repository
