#include "repository/clients/client_search.h"

#include <fmt/format.h>

#include "database/connection.h"
#include "repository/clients/phones.h"
#include "repository/core/record_lists.h"
#include "repository/core/unicode_text.h"
#include "repository/core/validators.h"

namespace tolvane::repository {

namespace {

constexpr std::size_t kLongestSearchText = 160;

// The filter; {0} is the name test. ?1 include archived, ?3 the lower-case text
// as a LIKE pattern, ?4 its digits, ?5 the digits as a pattern. The user's "%"
// and "_" keep their pattern meaning. The database's lower() and LIKE both
// fold only ASCII letters, so LIKE alone matches exactly what lower(x) LIKE
// would, without building a lowered copy of every row's text. The pets are
// matched as one set rather than looked up client by client.
constexpr std::string_view kFilter =
    "(?1 = 1 OR c.account_status <> 'archived') AND (?2 = ''"
    " OR {0}"
    " OR c.preferred_name LIKE ?3"
    " OR c.email LIKE ?3"
    " OR (?4 <> '' AND (c.normalized_primary_phone LIKE ?5 OR c.normalized_alternate_phone LIKE ?5))"
    " OR c.id IN (SELECT p.client_id FROM pets p WHERE p.name LIKE ?3))";

// Either name order of "first last", trimmed.
constexpr std::string_view kFullNameTest =
    "trim(c.first_name || ' ' || c.last_name) LIKE ?3 OR trim(c.last_name || ' ' || c.first_name) LIKE ?3";

// For a text without a space, "%" or "_", a match inside "first last" can only
// lie inside one of the two names, so the names are tested as stored.
constexpr std::string_view kSingleNameTest = "c.first_name LIKE ?3 OR c.last_name LIKE ?3";

constexpr std::string_view kCount = "SELECT count(*) FROM clients c WHERE {}";

// The page's row ids with the number of all matches beside each row, so one
// pass over the clients gives both. Every column the filter and the order read
// is in the index idx_clients_search_text, so the pass reads that index rather
// than the clients' whole rows.
constexpr std::string_view kList =
    "SELECT c.id, count(*) OVER () FROM clients c WHERE {} ORDER BY CASE c.account_status "
    "WHEN 'active' THEN 0 WHEN 'on_hold' THEN 1 ELSE 2 END, c.last_name COLLATE NOCASE, "
    "c.first_name COLLATE NOCASE LIMIT ?6 OFFSET ?7";

bool stays_within_one_name(std::string_view text) { return text.find_first_of(" %_") == std::string_view::npos; }

std::string filter_for(std::string_view text) {
  return fmt::format(fmt::runtime(kFilter), stays_within_one_name(text) ? kSingleNameTest : kFullNameTest);
}

template <typename... Window>
void bind_search(database::Statement& statement, bool include_archived, const std::string& text,
                 const std::string& digits, const Window&... window) {
  statement.bind_all(include_archived, text, "%" + text + "%", digits, "%" + digits + "%", window...);
}

}  // namespace

RepositoryResult<Page<Client>> search_clients(const std::filesystem::path& database_path, std::string_view search_text,
                                              const ClientSearchOptions& options) {
  if (character_count(search_text) > kLongestSearchText) {
    return Unexpected(RepositoryError::validation("Search text must be 160 characters or fewer."));
  }
  auto opened = database::open_connection(database_path);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  database::Connection connection = std::move(*opened);

  const PageRequest request{options.page, options.page_size};
  const PageWindow window = page_window(request);
  const bool include_archived = options.include_archived.value_or(false);
  const std::string text = lower_case(trim_white_space(search_text));
  const std::string digits = phone_digits(text);

  return returning_repository_errors([&]() -> RepositoryResult<Page<Client>> {
    const std::string filter = filter_for(text);
    auto list = connection.prepare(fmt::format(fmt::runtime(kList), filter));
    bind_search(list, include_archived, text, digits, window.limit, window.offset);
    std::vector<std::int64_t> row_ids;
    std::int64_t total = 0;
    while (list.step()) {
      row_ids.push_back(list.column_int64(0));
      total = list.column_int64(1);
    }
    // A page past the end has no row to carry the total.
    if (row_ids.empty() && window.offset > 0) {
      auto count = connection.prepare(fmt::format(fmt::runtime(kCount), filter));
      bind_search(count, include_archived, text, digits);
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
