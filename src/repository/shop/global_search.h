// Global search: one short text finds clients, pets and appointments at once,
// by name, phone, e-mail, breed, warning, note, service or confirmation code,
// over the search projection (search_documents, indexed by the full-text table
// search_index). Read-only; each call opens its own connection.
//
//   auto hits = search_documents_query(database_path, "mia ross", 0, 50);
//   if (!hits) {
//     if (auto invalid = hits.error().get_if<database::DatabaseError::InvalidSearchQuery>())
//       show(invalid->text);  // "search text must be 160 characters or fewer"
//   }
//
// Every term must match as the start of a word (prefix search); accents and
// letter case are ignored by the index. Three or more digits also match the
// stored phone digits by prefix. Active records always rank before inactive
// ones; within each, the best full-text score (or a phone match) first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/database_error.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/paging.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

inline constexpr std::size_t kLongestSearchText = 160;  // characters, after trimming
inline constexpr std::size_t kMostSearchTerms = 12;
inline constexpr std::size_t kFewestPhoneDigits = 3;

enum class SearchEntity { client, pet, appointment };

// "client", "pet" or "appointment".
[[nodiscard]] std::string_view search_entity_word(SearchEntity entity);

struct SearchHit {
  SearchEntity entity = SearchEntity::client;
  std::int64_t entity_id = 0;  // the source row's id
  std::string public_id;
  std::string title;
  std::string subtitle;
  bool is_active = true;
  double score = 0;  // lower is better
};

// The full-text match expression for `text` (already trimmed): each term
// quoted as an FTS5 string with a prefix star, joined with AND, so the text is
// never read as query syntax. Letters, numbers and + - . @ _ belong to terms;
// every other character separates them. Terms with no letter or number ("-"
// in "Smith - Jones") are dropped; of the rest the first 12 are kept. None
// when no term is left.
[[nodiscard]] std::optional<std::string> search_match_expression(std::string_view text);

// The ranked hits for `text`, rows offset+1 to offset+limit of the ranking. A
// blank text is an empty list. InvalidSearchQuery for a text longer than 160
// characters or without a searchable character; Sqlite (or the connection's
// own error) when the database fails.
[[nodiscard]] database::DatabaseResult<std::vector<SearchHit>> search_documents_query(
    const std::filesystem::path& database_path, std::string_view text, std::uint64_t offset, std::uint32_t limit);

// One element of the searchGlobal answer.
struct GlobalSearchHit {
  std::string id;    // public id
  std::string kind;  // "client", "pet", "appointment"
  std::string title;
  std::string subtitle;
  bool active = true;
};

// {"id","kind","title","subtitle","active"}
void to_json(Json& json, const GlobalSearchHit& hit);

// The query core over the page window of `request`. InvalidSearchQuery becomes
// Validation with its text; any other failure is Database.
[[nodiscard]] RepositoryResult<std::vector<GlobalSearchHit>> search_global(const std::filesystem::path& database_path,
                                                                           std::string_view text,
                                                                           const PageRequest& request);

// searchGlobal (0: search text, 1: PageRequest, optional) → array of GlobalSearchHit.
[[nodiscard]] RepositoryResult<Json> handle_search_global(const RepositoryContext& context,
                                                          const OperationArguments& arguments);

}  // namespace tolvane::repository
