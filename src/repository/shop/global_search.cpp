/*
 * Turns free text into a ranked list of clients, pets and appointments. The text is trimmed,
 * checked for length and split into terms, which become a full-text prefix expression; its digits,
 * if there are enough, drive a second match on stored phone numbers. One SQL query merges both
 * matches, ranks them and cuts out the requested page. The outer functions translate page requests
 * and errors, and shape the rows into the JSON answer.
 */
#include "repository/shop/global_search.h"

#include <locale.h>
#include <sqlite3.h>
#include <wctype.h>

#include <algorithm>
#include <limits>

#include "database/connection.h"
#include "repository/clients/phones.h"
#include "util/unicode_text.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// The phone match is a prefix range on the stored digits rather than LIKE, so
// that it can use the partial index on normalized_phone (LIKE cannot: the
// index uses binary collation). Every stored phone is digits only, and ':'
// sorts right after '9', so [digits, digits || ':') is exactly "begins with
// digits".
constexpr std::string_view kRankedQuery =
    "WITH candidates AS ("
    "SELECT rowid AS document_id, bm25(search_index, 8.0, 4.0, 1.5, 2.0) AS score "
    "FROM search_index WHERE search_index MATCH ?1 "
    "UNION ALL "
    "SELECT id AS document_id, -25.0 AS score FROM search_documents "
    "WHERE ?2 <> '' AND normalized_phone <> '' AND normalized_phone >= ?2 AND normalized_phone < (?2 || ':')), "
    "ranked AS (SELECT document_id, MIN(score) AS score FROM candidates GROUP BY document_id) "
    "SELECT document.entity_type, document.entity_id, document.public_id, document.title, document.subtitle, "
    "document.is_active, ranked.score "
    "FROM ranked JOIN search_documents AS document ON document.id = ranked.document_id "
    "ORDER BY document.is_active DESC, ranked.score ASC, document.title COLLATE NOCASE ASC "
    "LIMIT ?3 OFFSET ?4";

// The text given here reaches the caller of search_global unchanged as the validation message, so
// word it for the person searching.
database::DatabaseError invalid_query(std::string text) {
  return database::DatabaseError(database::DatabaseError::InvalidSearchQuery{std::move(text)});
}

// The C library's Unicode character classes, independent of the process
// locale. Null when the UTF-8 locale is missing.
locale_t unicode_classes() {
  // Created once, on the first call, and kept for the life of the process. Only the character
  // class category is loaded, and the process locale is left as it is.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// A Unicode letter or number. Without the Unicode tables every character
// beyond ASCII counts as one, and the index's tokenizer has the last word.
bool is_letter_or_number(char32_t character) {
  // ASCII is decided by hand, so it gives the same answer whether or not the locale could be
  // loaded.
  if (character < 0x80) {
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z') ||
           (character >= 'A' && character <= 'Z');
  }
  if (unicode_classes() == nullptr) return true;
  return iswalnum_l(static_cast<wint_t>(character), unicode_classes()) != 0;
}

bool is_kept_punctuation(char32_t character) {
  return character == '+' || character == '-' || character == '.' || character == '@' || character == '_';
}

// Calls visit(character, its bytes) for each character of UTF-8 `text`; a
// byte that starts no well-formed sequence reads as U+FFFD on its own.
template <typename Visit>
void for_each_character(std::string_view text, Visit&& visit) {
  while (!text.empty()) {
    // The fallback length of 1 moves the loop past a bad byte. The visitor is handed that original
    // byte along with U+FFFD, not the encoded replacement character.
    const Utf8Character character = decode_utf8_character(text).value_or(Utf8Character{0xFFFD, 1});
    visit(character.code_point, text.substr(0, character.length));
    text.remove_prefix(character.length);
  }
}

// A term being collected. The flag lets a run of bare punctuation be dropped when the term ends.
struct SearchTerm {
  std::string text;
  bool has_letter_or_number = false;
};

// The terms of `text` that hold a letter or number, at most kMostSearchTerms.
std::vector<std::string> search_terms(std::string_view text) {
  std::vector<std::string> terms;
  SearchTerm term;
  const auto finish_term = [&] {
    // Once the list is full, later terms are still scanned but not stored, so they put no
    // condition on the match.
    if (term.has_letter_or_number && terms.size() < kMostSearchTerms) terms.push_back(std::move(term.text));
    term = SearchTerm{};
  };
  for_each_character(text, [&](char32_t character, std::string_view bytes) {
    if (is_letter_or_number(character)) {
      term.text += bytes;
      term.has_letter_or_number = true;
    } else if (is_kept_punctuation(character)) {
      // Kept punctuation joins the term without setting the flag: "jo-ann" stays one term, while
      // "-" standing alone is dropped.
      term.text += bytes;
    } else {
      // Any other character ends the term, so "o'neil" becomes "o" and "neil". Several separators
      // in a row only finish empty terms, which are dropped.
      finish_term();
    }
  });
  // The last term has no separator after it and would be lost without this call.
  finish_term();
  return terms;
}

// `term` as an FTS5 string with a prefix star: "term"*.
std::string quoted_prefix(std::string_view term) {
  std::string quoted = "\"";
  for (const char c : term) {
    // FTS5 writes a quote inside a string as two quotes, so a"b becomes "a""b"*.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += "\"*";
  return quoted;
}

// An unknown word is an error, not a skipped row, so a single such row fails the whole search.
database::DatabaseResult<SearchEntity> entity_of(const std::string& word) {
  if (word == "client") return SearchEntity::client;
  if (word == "pet") return SearchEntity::pet;
  if (word == "appointment") return SearchEntity::appointment;
  return Unexpected(database::DatabaseError(database::SqliteError(SQLITE_MISMATCH, "unknown search entity " + word)));
}

// The column numbers follow the final select list of kRankedQuery; keep the two in step.
database::DatabaseResult<SearchHit> map_search_row(const database::Statement& row) {
  auto entity = entity_of(row.column_text(0));
  if (!entity) return Unexpected(std::move(entity).error());
  return SearchHit{
      .entity = *entity,
      .entity_id = row.column_int64(1),
      .public_id = row.column_text(2),
      .title = row.column_text(3),
      .subtitle = row.column_text(4),
      .is_active = row.column_int64(5) != 0,
      .score = row.column_double(6),
  };
}

}  // namespace

std::string_view search_entity_word(SearchEntity entity) {
  switch (entity) {
    case SearchEntity::client:
      return "client";
    case SearchEntity::pet:
      return "pet";
    case SearchEntity::appointment:
      return "appointment";
  }
  // Every enumerator returns above; this covers only a value outside the enumeration.
  return "client";
}

// For example, "mia ross" becomes "mia"* AND "ross"*, which finds documents holding a word that
// starts with each term.
std::optional<std::string> search_match_expression(std::string_view text) {
  const std::vector<std::string> terms = search_terms(text);
  if (terms.empty()) return std::nullopt;
  std::string expression;
  for (const std::string& term : terms) {
    if (!expression.empty()) expression += " AND ";
    expression += quoted_prefix(term);
  }
  return expression;
}

database::DatabaseResult<std::vector<SearchHit>> search_documents_query(const std::filesystem::path& database_path,
                                                                        std::string_view text, std::uint64_t offset,
                                                                        std::uint32_t limit) {
  auto opened = database::open_kept_connection(database_path);
  if (!opened) return Unexpected(std::move(opened).error());
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) return std::vector<SearchHit>();
  // Measured after trimming and in characters rather than bytes, so surrounding blanks and
  // multi-byte letters do not use up the limit.
  if (character_count(trimmed) > kLongestSearchText)
    return Unexpected(invalid_query("search text must be 160 characters or fewer"));
  const auto expression = search_match_expression(trimmed);
  if (!expression) return Unexpected(invalid_query("search text does not contain searchable characters"));
  std::string digits = phone_digits(trimmed);
  // Empty digits switch off the phone half of the query through its ?2 <> '' test. With "555" that
  // half matches the range from "555" up to, but not including, "555:".
  if (digits.size() < kFewestPhoneDigits) digits.clear();

  return database::returning_sqlite_errors([&]() -> database::DatabaseResult<std::vector<SearchHit>> {
    // A document found by both halves appears once, with its lower and therefore better score: a
    // text score of -6 and the fixed phone score of -25 give -25.
    auto select = opened->prepare(kRankedQuery);
    constexpr auto kLargestOffset = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Bound in the order ?1 to ?4, with the limit before the offset, the reverse of this
    // function's parameters. The offset is capped because a larger unsigned value would turn
    // negative in the cast, and SQLite reads a negative offset as 0, giving the first page again.
    select.bind_all(*expression, digits, limit, static_cast<std::int64_t>(std::min(offset, kLargestOffset)));
    std::vector<SearchHit> hits;
    while (select.step()) {
      auto hit = map_search_row(select);
      if (!hit) return Unexpected(std::move(hit).error());
      hits.push_back(std::move(*hit));
    }
    return hits;
  });
}

void to_json(Json& json, const GlobalSearchHit& hit) {
  json = Json::object();
  json["id"] = hit.id;
  json["kind"] = hit.kind;
  json["title"] = hit.title;
  json["subtitle"] = hit.subtitle;
  json["active"] = hit.active;
}

RepositoryResult<std::vector<GlobalSearchHit>> search_global(const std::filesystem::path& database_path,
                                                             std::string_view text, const PageRequest& request) {
  const PageWindow window = page_window(request);
  auto hits = search_documents_query(database_path, text, static_cast<std::uint64_t>(window.offset),
                                     static_cast<std::uint32_t>(window.limit));
  if (!hits) {
    // Only a rejected search text becomes a validation error; other failures are wrapped as they
    // came.
    if (const auto* invalid = hits.error().get_if<database::DatabaseError::InvalidSearchQuery>())
      return Unexpected(RepositoryError::validation(invalid->text));
    return Unexpected(RepositoryError(hits.error()));
  }
  std::vector<GlobalSearchHit> found;
  found.reserve(hits->size());
  // The ranking order is kept, but the row id and score are left behind and do not reach the
  // answer.
  for (SearchHit& hit : *hits) {
    found.push_back(GlobalSearchHit{std::move(hit.public_id), std::string(search_entity_word(hit.entity)),
                                    std::move(hit.title), std::move(hit.subtitle), hit.is_active});
  }
  return found;
}

// Arguments are read in order and the first failure is returned, so the database is not touched
// until both are good.
RepositoryResult<Json> handle_search_global(const RepositoryContext& context, const OperationArguments& arguments) {
  auto text = arguments.text(0);
  if (!text) return Unexpected(std::move(text).error());
  auto request = arguments.page_request(1);
  if (!request) return Unexpected(std::move(request).error());
  auto hits = search_global(context.database_file, *text, *request);
  if (!hits) return Unexpected(std::move(hits).error());
  return Json(*hits);
}

}  // namespace tolvane::repository
