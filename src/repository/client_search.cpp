/*
 * Finds one page of clients whose name, e-mail, phone or pet's name contains the search text. The
 * same filter runs twice, once to count all matches and once to list the public ids of the asked
 * page, and each id is then loaded as a full client. The handler decodes the page's arguments,
 * runs the search and turns the page into JSON.
 */
#include "repository/client_search.h"

#include <fmt/format.h>

#include "database/connection.h"
#include "repository/phones.h"
#include "repository/unicode_text.h"
#include "repository/validators.h"

namespace tolvane::repository {

namespace {

// Counted in characters, before trimming. The refusal message spells the number out, so the two
// have to change together.
constexpr std::size_t kLongestSearchText = 160;

// ?1 include archived, ?3 the lower-case text as a LIKE pattern, ?4 its digits,
// ?5 the digits as a pattern. The user's "%" and "_" keep their pattern meaning.
constexpr std::string_view kFilter =
    "(?1 = 1 OR c.account_status <> 'archived') AND (?2 = ''"
    " OR lower(trim(c.first_name || ' ' || c.last_name)) LIKE ?3"
    " OR lower(trim(c.last_name || ' ' || c.first_name)) LIKE ?3"
    " OR lower(c.preferred_name) LIKE ?3"
    " OR lower(c.email) LIKE ?3"
    " OR (?4 <> '' AND (c.normalized_primary_phone LIKE ?5 OR c.normalized_alternate_phone LIKE ?5))"
    " OR EXISTS (SELECT 1 FROM pets p WHERE p.client_id = c.id AND lower(p.name) LIKE ?3))";

// The order of the values is the numbering in the SQL: "ann 555" gives ?2 "ann 555", ?3 "%ann
// 555%", ?4 "555" and ?5 "%555%". Text without digits makes ?5 "%%", which would match every
// stored number, hence the filter's test that ?4 is not empty. The list query adds its limit and
// offset as ?6 and ?7; the count has neither.
template <typename... Window>
void bind_search(database::Statement& statement, bool include_archived, const std::string& text,
                 const std::string& digits, const Window&... window) {
  statement.bind_all(include_archived, text, "%" + text + "%", digits, "%" + digits + "%", window...);
}

}  // namespace

RepositoryResult<Page<Client>> search_clients(const std::filesystem::path& database_path, std::string_view search_text,
                                              const ClientSearchOptions& options) {
  // Overlong text is refused before a connection is opened.
  if (character_count(search_text) > kLongestSearchText) {
    return Unexpected(RepositoryError::validation("Search text must be 160 characters or fewer."));
  }
  auto opened = database::open_connection(database_path);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  database::Connection connection = std::move(*opened);

  const PageRequest request{options.page, options.page_size};
  const PageWindow window = page_window(request);
  const bool include_archived = options.include_archived.value_or(false);
  // Blank text becomes empty here, and the filter's ?2 = '' then lets every client through,
  // subject to the archived test.
  const std::string text = lower_case(trim_white_space(search_text));
  const std::string digits = phone_digits(text);

  return returning_repository_errors([&]() -> RepositoryResult<Page<Client>> {
    // Both statements are put together on the first search and kept for later ones.
    static const std::string kCount = fmt::format("SELECT count(*) FROM clients c WHERE {}", kFilter);
    static const std::string kList = fmt::format(
        "SELECT c.public_id FROM clients c WHERE {} ORDER BY CASE c.account_status WHEN 'active' THEN 0 "
        "WHEN 'on_hold' THEN 1 ELSE 2 END, c.last_name COLLATE NOCASE, c.first_name COLLATE NOCASE "
        "LIMIT ?6 OFFSET ?7",
        kFilter);
    auto count = connection.prepare(kCount);
    bind_search(count, include_archived, text, digits);
    // The count has no LIMIT, so it covers the matches of all pages.
    const std::int64_t total = count.step() ? count.column_int64(0) : 0;

    auto list = connection.prepare(kList);
    bind_search(list, include_archived, text, digits, window.limit, window.offset);
    // The list is read to its end before the first client is loaded.
    std::vector<std::string> public_ids;
    while (list.step()) public_ids.push_back(list.column_text(0));

    std::vector<Client> clients;
    clients.reserve(public_ids.size());
    for (const std::string& public_id : public_ids) {
      auto client = find_client_by_public_id(connection, public_id);
      if (!client) return Unexpected(client.error());
      // A listed id that no longer resolves fails the search, so a page is not silently one client
      // short.
      if (!*client) return Unexpected(RepositoryError::not_found("client"));
      clients.push_back(std::move(**client));
    }
    return normalize_page_request(std::move(clients), request, total);
  });
}

RepositoryResult<Json> handle_search_clients(const RepositoryContext& context, const OperationArguments& arguments) {
  auto search_text = arguments.text(0);
  if (!search_text) return Unexpected(search_text.error());
  // The options may be left out; page, size and the archived choice are also optional one by one.
  auto options = arguments.optional_record<ClientSearchOptions>(1);
  if (!options) return Unexpected(options.error());
  auto page = search_clients(context.database_file, *search_text, *options);
  if (!page) return Unexpected(page.error());
  return page_json(*page);
}

}  // namespace tolvane::repository
