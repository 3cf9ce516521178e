#include "repository/pets/pets_search.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "database/connection.h"
#include "repository/core/public_ids.h"
#include "repository/core/unicode_text.h"
#include "repository/core/validators.h"

namespace tolvane::repository {
namespace {

// ?1 include archived, ?2 owner row id or NULL, ?3 prepared text ('' for any), ?4 its LIKE pattern.
constexpr std::string_view kFilter =
    "(?1 = 1 OR p.status = 'active') "
    "AND (?2 IS NULL OR p.client_id = ?2) "
    "AND (?3 = '' OR lower(p.name) LIKE ?4 OR lower(p.breed) LIKE ?4 "
    "OR lower(trim(c.first_name || ' ' || c.last_name)) LIKE ?4 "
    "OR lower(c.preferred_name) LIKE ?4)";

}  // namespace

RepositoryResult<Page<Pet>> search_pets(const std::filesystem::path& database_file, std::string_view text,
                                        const PetSearchOptions& options) {
  if (character_count(text) > kLongestPetSearchText)
    return Unexpected(RepositoryError::validation("Search text must be 160 characters or fewer."));
  auto opened = database::open_connection(database_file);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  database::Connection connection = std::move(*opened);

  const PageRequest request{options.page, options.page_size};
  const PageWindow window = page_window(request);
  return returning_repository_errors([&]() -> RepositoryResult<Page<Pet>> {
    std::optional<std::int64_t> owner_row_id;
    if (options.client_id) {
      auto found = lookup_id_by_public_id(connection, "clients", *options.client_id);
      if (!found) return Unexpected(std::move(found).error());
      owner_row_id = *found;
    }
    const std::string prepared = lower_case(trim_white_space(text));
    const std::string pattern = fmt::format("%{}%", prepared);
    const bool include_archived = options.include_archived.value_or(false);

    auto count = connection.prepare(
        fmt::format("SELECT count(*) FROM pets p JOIN clients c ON c.id=p.client_id WHERE {}", kFilter));
    count.bind_all(include_archived, owner_row_id, prepared, pattern);
    const std::int64_t total = count.step() ? count.column_int64(0) : 0;

    auto ids =
        connection.prepare(fmt::format("SELECT p.id FROM pets p JOIN clients c ON c.id=p.client_id WHERE {} "
                                       "ORDER BY p.status <> 'active', p.name COLLATE NOCASE LIMIT ?5 OFFSET ?6",
                                       kFilter));
    ids.bind_all(include_archived, owner_row_id, prepared, pattern, window.limit, window.offset);
    std::vector<std::int64_t> row_ids;
    while (ids.step()) row_ids.push_back(ids.column_int64(0));
    auto pets = load_pets(connection, row_ids);
    if (!pets) return Unexpected(std::move(pets).error());
    return normalize_page_request(std::move(*pets), request, total);
  });
}

RepositoryResult<Json> handle_search_pets(const RepositoryContext& context, const OperationArguments& arguments) {
  auto text = arguments.text(0);
  if (!text) return Unexpected(std::move(text).error());
  auto options = arguments.optional_record<PetSearchOptions>(1);
  if (!options) return Unexpected(std::move(options).error());
  auto page = search_pets(context.database_file, *text, *options);
  if (!page) return Unexpected(std::move(page).error());
  return page_json(*page);
}

}  // namespace tolvane::repository
