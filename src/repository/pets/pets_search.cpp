#include "repository/pets/pets_search.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "database/connection.h"
#include "repository/clients/phones.h"
#include "repository/core/public_ids.h"
#include "repository/shop/global_search.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// ?1 include archived, ?2 owner row id or NULL, ?3 the trimmed text ('' for
// any), ?6 its digits ('' when too few to be a phone). contains_folded reads
// the text and every stored one alike, letter case and accents folded; a "%"
// or "_" typed keeps its LIKE meaning. The owners whose names, e-mail or phone
// digits match are found as one set in a single pass over the clients, instead
// of looking up the owner of every pet; the digits are matched as the client
// search matches them, as one unbroken run anywhere in either number.
constexpr std::string_view kFilter =
    "(?1 = 1 OR p.status = 'active') "
    "AND (?2 IS NULL OR p.client_id = ?2) "
    "AND (?3 = '' OR contains_folded(?3, p.name, p.breed) "
    "OR p.client_id IN (SELECT c.id FROM clients c "
    "WHERE contains_folded(?3, trim(c.first_name || ' ' || c.last_name), c.preferred_name, c.email) "
    "OR (?6 <> '' AND contains_folded(?6, c.normalized_primary_phone, c.normalized_alternate_phone))))";

// The page with the number of all matches beside each row, so one pass over
// the pets gives both.
constexpr std::string_view kList =
    "SELECT p.id, count(*) OVER () FROM pets p WHERE {} "
    "ORDER BY p.status <> 'active', p.name COLLATE NOCASE LIMIT ?4 OFFSET ?5";

constexpr std::string_view kCount = "SELECT count(*) FROM pets p WHERE {}";

}  // namespace

RepositoryResult<Page<Pet>> search_pets(const std::filesystem::path& database_file, std::string_view text,
                                        const PetSearchOptions& options) {
  if (character_count(text) > kLongestPetSearchText)
    return Unexpected(RepositoryError::validation("Search text must be 160 characters or fewer."));
  auto opened = database::open_kept_connection(database_file);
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
    const std::string prepared(trim_white_space(text));
    std::string digits = phone_digits(prepared);
    if (digits.size() < kFewestPhoneDigits) digits.clear();
    const bool include_archived = options.include_archived.value_or(false);

    static const std::string list_sql = fmt::format(fmt::runtime(kList), kFilter);
    auto ids = connection.prepare(list_sql);
    ids.bind_all(include_archived, owner_row_id, prepared, window.limit, window.offset, digits);
    std::vector<std::int64_t> row_ids;
    std::int64_t total = 0;
    while (ids.step()) {
      row_ids.push_back(ids.column_int64(0));
      total = ids.column_int64(1);
    }
    // A page past the end has no row to carry the total.
    if (row_ids.empty() && window.offset > 0) {
      static const std::string count_sql = fmt::format(fmt::runtime(kCount), kFilter);
      auto count = connection.prepare(count_sql);
      count.bind_all(include_archived, owner_row_id, prepared).bind(6, digits);
      total = count.step() ? count.column_int64(0) : 0;
    }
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
