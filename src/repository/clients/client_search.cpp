#include "repository/clients/client_search.h"

#include <fmt/format.h>

#include "database/connection.h"
#include "database/row_id_lists.h"
#include "repository/clients/phones.h"
#include "repository/core/first_rows.h"
#include "repository/core/record_lists.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {

namespace {

constexpr std::size_t kLongestSearchText = 160;

// The filter. ?1 include archived, ?2 the trimmed text, ?3 its digits, ?4 the
// row ids of the clients one of whose pets' names holds the text. {0} tests the
// text against the names, preferred name and email. contains_folded reads the
// text and every stored one alike, letter case and accents folded; a "%" or
// "_" typed keeps its LIKE meaning.
constexpr std::string_view kFilter =
    "(?1 = 1 OR c.account_status <> 'archived') AND (?2 = ''"
    " OR contains_folded(?2, {0}, c.preferred_name, c.email)"
    " OR (?3 <> '' AND contains_folded(?3, c.normalized_primary_phone, c.normalized_alternate_phone))"
    " OR in_row_ids(?4, c.id))";

// Either name order of "first last" is tested, trimmed. A text without a space
// or wildcard matches inside "first last" only within one of the two names, so
// the names are tested as stored, without joining them for every client.
constexpr std::string_view kSingleNames = "c.first_name, c.last_name";
constexpr std::string_view kFullNames =
    "trim(c.first_name || ' ' || c.last_name), trim(c.last_name || ' ' || c.first_name)";

// The owners of the pets whose name holds the text, found once: each client is
// then looked up in that list rather than in the pets.
constexpr std::string_view kPetOwners = "SELECT p.client_id FROM pets p WHERE contains_folded(?1, p.name)";

// Every matching client with what orders the list: one pass over the clients
// gives the page and the number of all matches, without sorting every match.
// Every column the filter and the order read is in the index
// idx_clients_search_text, so the pass reads that index rather than the
// clients' whole rows.
constexpr std::string_view kMatches =
    "SELECT c.id, CASE c.account_status WHEN 'active' THEN 0 WHEN 'on_hold' THEN 1 ELSE 2 END, c.last_name, "
    "c.first_name FROM clients c WHERE {}";

struct ClientRow {
  std::int64_t id = 0;
  std::int64_t standing = 0;  // active, on hold, the rest
  std::string last_name;
  std::string first_name;
};

// By standing, then last name and first name without regard to ASCII case, then oldest first.
bool listed_before(const ClientRow& a, const ClientRow& b) {
  if (a.standing != b.standing) return a.standing < b.standing;
  if (const int by_last = compare_nocase(a.last_name, b.last_name); by_last != 0) return by_last < 0;
  if (const int by_first = compare_nocase(a.first_name, b.first_name); by_first != 0) return by_first < 0;
  return a.id < b.id;
}

std::string filter_for(std::string_view text) {
  const bool one_name = text.find_first_of(" %_") == std::string_view::npos;
  return fmt::format(fmt::runtime(kFilter), one_name ? kSingleNames : kFullNames);
}

std::vector<std::byte> owners_of_pets_named(database::Connection& connection, const std::string& text) {
  std::vector<std::int64_t> owners;
  if (text.empty()) return database::row_id_list(std::move(owners));
  auto pets = connection.prepare(kPetOwners);
  pets.bind(1, text);
  while (pets.step()) owners.push_back(pets.column_int64(0));
  return database::row_id_list(std::move(owners));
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
    auto matches = connection.prepare(fmt::format(fmt::runtime(kMatches), filter_for(text)));
    matches.bind_all(include_archived, text, digits, owners_of_pets_named(connection, text));
    FirstRows<ClientRow, decltype(&listed_before)> first(static_cast<std::size_t>(window.offset + window.limit),
                                                         &listed_before);
    while (matches.step()) {
      first.offer({matches.column_int64(0), matches.column_int64(1), matches.column_text(2), matches.column_text(3)});
    }
    const std::int64_t total = first.offered();
    std::vector<std::int64_t> row_ids;
    const std::vector<ClientRow> rows = std::move(first).sorted();
    for (std::size_t i = static_cast<std::size_t>(window.offset); i < rows.size(); ++i) row_ids.push_back(rows[i].id);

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
