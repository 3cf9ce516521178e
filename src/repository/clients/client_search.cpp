#include "repository/clients/client_search.h"

#include <fmt/format.h>

#include "database/connection.h"
#include "repository/clients/phones.h"
#include "repository/core/record_lists.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {

namespace {

constexpr std::size_t kLongestSearchText = 160;

// The filter. ?1 include archived, ?2 the trimmed text, ?3 its digits. {0}
// tests the text against the names, preferred name and email. The pets are
// matched as one set rather than looked up client by client. contains_folded
// reads the text and every stored one alike, letter case and accents folded;
// a "%" or "_" typed keeps its LIKE meaning.
constexpr std::string_view kFilter =
    "(?1 = 1 OR c.account_status <> 'archived') AND (?2 = ''"
    " OR contains_folded(?2, {0}, c.preferred_name, c.email)"
    " OR (?3 <> '' AND contains_folded(?3, c.normalized_primary_phone, c.normalized_alternate_phone))"
    " OR c.id IN (SELECT p.client_id FROM pets p WHERE contains_folded(?2, p.name)))";

// Either name order of "first last" is tested, trimmed. A text without a space
// or wildcard matches inside "first last" only within one of the two names, so
// the names are tested as stored, without joining them for every client.
constexpr std::string_view kSingleNames = "c.first_name, c.last_name";
constexpr std::string_view kFullNames =
    "trim(c.first_name || ' ' || c.last_name), trim(c.last_name || ' ' || c.first_name)";

constexpr std::string_view kCount = "SELECT count(*) FROM clients c WHERE {}";

// The page's row ids with the number of all matches beside each row, so one
// pass over the clients gives both. Every column the filter and the order read
// is in the index idx_clients_search_text, so the pass reads that index rather
// than the clients' whole rows.
constexpr std::string_view kList =
    "SELECT c.id, count(*) OVER () FROM clients c WHERE {} ORDER BY CASE c.account_status "
    "WHEN 'active' THEN 0 WHEN 'on_hold' THEN 1 ELSE 2 END, c.last_name COLLATE NOCASE, "
    "c.first_name COLLATE NOCASE LIMIT ?4 OFFSET ?5";

std::string filter_for(std::string_view text) {
  const bool one_name = text.find_first_of(" %_") == std::string_view::npos;
  return fmt::format(fmt::runtime(kFilter), one_name ? kSingleNames : kFullNames);
}

}  // namespace

RepositoryResult<Page<Client>> search_clients(const std::filesystem::path& database_path, std::string_view search_text,
                                              const ClientSearchOptions& options) {
  if (character_count(search_text) > kLongestSearchText) {
    return Unexpected(RepositoryError::validation("Search text must be 160 characters or fewer."));
  }
  auto opened = database::open_kept_connection(database_path);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  database::Connection connection = std::move(*opened);

  const PageRequest request{options.page, options.page_size};
  const PageWindow window = page_window(request);
  const bool include_archived = options.include_archived.value_or(false);
  const std::string text(trim_white_space(search_text));
  const std::string digits = phone_digits(text);

  return returning_repository_errors([&]() -> RepositoryResult<Page<Client>> {
    const std::string filter = filter_for(text);
    auto list = connection.prepare(fmt::format(fmt::runtime(kList), filter));
    list.bind_all(include_archived, text, digits, window.limit, window.offset);
    std::vector<std::int64_t> row_ids;
    std::int64_t total = 0;
    while (list.step()) {
      row_ids.push_back(list.column_int64(0));
      total = list.column_int64(1);
    }
    // A page past the end has no row to carry the total.
    if (row_ids.empty() && window.offset > 0) {
      auto count = connection.prepare(fmt::format(fmt::runtime(kCount), filter));
      count.bind_all(include_archived, text, digits);
      total = count.step() ? count.column_int64(0) : 0;
    }

    auto clients = load_clients(connection, row_ids);
    if (!clients) return Unexpected(std::move(clients).error());
    return normalize_page_request(std::move(*clients), request, total);
  });
}

RepositoryResult<Json> handle_search_clients(const RepositoryContext& context, const OperationArguments& arguments) {
  auto search_text = arguments.text(0);
  if (!search_text) return Unexpected(search_text.error());
  auto options = arguments.optional_record<ClientSearchOptions>(1);
  if (!options) return Unexpected(options.error());
  auto page = search_clients(context.database_file, *search_text, *options);
  if (!page) return Unexpected(page.error());
  return page_json(*page);
}

}  // namespace tolvane::repository
