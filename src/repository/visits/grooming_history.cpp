/*
 * Reads a pet's completed grooming records, either one page of them or just the newest. Both reads
 * open their own connection, turn the pet's public id into a row key and leave the building of
 * records to the grooming record loaders. A page is made in two steps: the row keys are selected
 * in display order, then the full records are loaded for those keys.
 */
#include "repository/visits/grooming_history.h"

#include <utility>

#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"

namespace tolvane::repository {
namespace {

// The condition must match the one in kSelectPageKeys, or the total would count records that no
// page shows.
constexpr std::string_view kCountCompleted =
    "SELECT count(*) FROM grooming_records WHERE pet_id=?1 AND completed_at IS NOT NULL";

// The id settles equal `groomed_at` values. Without it such records could change places between
// two requests and appear on two pages or on none.
constexpr std::string_view kSelectPageKeys =
    "SELECT id FROM grooming_records WHERE pet_id=?1 AND completed_at IS NOT NULL "
    "ORDER BY groomed_at DESC,id DESC LIMIT ?2 OFFSET ?3";

}  // namespace

RepositoryResult<Page<GroomingRecord>> list_grooming_records(const std::filesystem::path& database_path,
                                                             std::string_view pet_public_id,
                                                             const PageRequest& request) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  auto pet_key = lookup_id_by_public_id(*connection, "pets", pet_public_id);
  if (!pet_key) return Unexpected(std::move(pet_key).error());
  const PageWindow window = page_window(request);
  return returning_repository_errors([&]() -> RepositoryResult<Page<GroomingRecord>> {
    auto count = connection->prepare(kCountCompleted);
    count.bind_int64(1, *pet_key);
    // count(*) gives one row even for a pet without records; the 0 only covers a step that yields
    // no row.
    const std::int64_t total = count.step() ? count.column_int64(0) : 0;
    // With a limit of 20 and an offset of 40 these are the keys of the 41st to 60th newest
    // records, fewer if the history ends sooner.
    const std::vector<std::int64_t> keys =
        select_row_ids(*connection, kSelectPageKeys, *pet_key, window.limit, window.offset);
    // The loader returns the records in the order of `keys`, so the sorting done by the key
    // statement carries over to the page.
    auto records = load_next_grooming_record(*connection, keys);
    if (!records) return Unexpected(std::move(records).error());
    return normalize_page_request(std::move(*records), request, total);
  });
}

RepositoryResult<std::optional<GroomingRecord>> get_last_grooming_record(const std::filesystem::path& database_path,
                                                                         std::string_view pet_public_id) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  auto pet_key = lookup_id_by_public_id(*connection, "pets", pet_public_id);
  if (!pet_key) return Unexpected(std::move(pet_key).error());
  // The nullopt excludes no appointment, unlike the search that fills a draft, which leaves out
  // the draft's own visit.
  return find_last_completed_grooming_record(*connection, *pet_key, std::nullopt);
}

RepositoryResult<Json> handle_list_grooming_records(const RepositoryContext& context,
                                                    const OperationArguments& arguments) {
  auto pet_id = arguments.text(0);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  auto request = arguments.page_request(1);
  if (!request) return Unexpected(std::move(request).error());
  auto page = list_grooming_records(context.database_file, *pet_id, *request);
  if (!page) return Unexpected(std::move(page).error());
  return page_json(*page);
}

RepositoryResult<Json> handle_get_last_grooming_record(const RepositoryContext& context,
                                                       const OperationArguments& arguments) {
  auto pet_id = arguments.text(0);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  auto record = get_last_grooming_record(context.database_file, *pet_id);
  if (!record) return Unexpected(std::move(record).error());
  return *record ? Json(**record) : Json();
}

}  // namespace tolvane::repository
