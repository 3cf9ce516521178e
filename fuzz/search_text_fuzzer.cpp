// A search text as typed into the search boxes: trimmed, counted and
// lower-cased as the client and pet searches read it, its phone digits taken,
// its full-text match expression built as the global search builds it, and
// its words and digits read as the appointment list's search reads them.
// The expression is run against the real search index, so text that SQLite's
// full-text syntax would refuse is a fault. The client and pet searches' text
// test, contains_folded, must find the text in the raw text exactly when LIKE
// '%text%' does over both folded for search, "%" and "_" included, for UTF-8
// (which every search text and every text an answer can carry is; LIKE reads
// broken UTF-8 by rules of its own).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "database/connection.h"
#include "database/migrations.h"
#include "fuzz_check.h"
#include "repository/clients/phones.h"
#include "repository/scheduling/visit_search.h"
#include "repository/shop/global_search.h"
#include "util/search_fold.h"
#include "util/unicode_text.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::fuzz {
namespace {

// An empty shop in memory, with the search index of the newest schema.
database::Connection& search_index() {
  static database::Connection connection = [] {
    auto opened = database::open_connection(":memory:");
    require(opened.has_value(), "an in-memory database opens");
    require(database::apply_migrations(*opened).has_value(), "the in-memory database takes the schema");
    return std::move(*opened);
  }();
  return connection;
}

void check_contains_folded(std::string_view needle, std::string_view text) {
  if (!is_well_formed_utf8(needle) || !is_well_formed_utf8(text)) return;
  // contains_folded reads each text up to its first NUL byte, as LIKE reads a
  // pattern; the reference is given the same texts.
  needle = needle.substr(0, needle.find('\0'));
  text = text.substr(0, text.find('\0'));
  const std::string folded_needle = fold_for_search(needle);
  const std::string folded_text = fold_for_search(text);
  require(fold_for_search(folded_text) == folded_text, "folding a folded text changes nothing");
  auto compare = search_index().prepare("SELECT contains_folded(?1, ?2), ?4 LIKE '%' || ?3 || '%'");
  compare.bind_all(needle, text, folded_needle, folded_text);
  require(compare.step(), "the comparison answers one row");
  require(compare.column_int64(0) == compare.column_int64(1), "contains_folded answers as LIKE '%text%' does");
}

// The appointment list's search: any text up to the limit is read, its words
// are non-empty and folded, its digits are digits, and its condition runs.
void check_visit_search(std::string_view text) {
  using namespace repository;
  const auto search = read_visit_search(text);
  require(search.has_value() == (character_count(text) <= kLongestSearchText), "only a text over the limit is refused");
  if (!search) return;
  for (const std::string& word : search->words) {
    require(!word.empty(), "a word has characters");
    require(fold_for_search(word) == word, "a word is folded");
  }
  require(search->phone_digits.find_first_not_of("0123456789") == std::string::npos, "the digits are digits");
  if (!search->finds_some()) return;
  auto count = search_index().prepare("SELECT count(*) FROM appointments WHERE " + visit_search_condition(*search));
  int index = 0;
  for (const auto& value : visit_search_values(*search))
    std::visit([&](const auto& bound) { count.bind(++index, bound); }, value);
  require(count.step(), "a count answers one row");
}

void check_search_text(std::string_view text) {
  check_visit_search(text);
  using namespace repository;
  const std::string_view trimmed = trim_white_space(text);
  require(trimmed.size() <= text.size(), "trimming never adds");
  const std::size_t characters = character_count(text);
  require(characters <= text.size(), "a text has no more characters than bytes");
  const std::string lowered = lower_case(trimmed);
  require(lowered.empty() == trimmed.empty(), "lower-casing keeps a text non-empty");

  check_contains_folded(lowered, text);
  // "needle|text": a needle, wildcards and all, looked for in another text.
  if (const std::size_t bar = text.find('|'); bar != std::string_view::npos)
    check_contains_folded(text.substr(0, bar), text.substr(bar + 1));
  if (trimmed.empty() || character_count(trimmed) > kLongestSearchText) return;
  const auto expression = search_match_expression(trimmed);
  if (!expression) return;
  auto match = search_index().prepare("SELECT count(*) FROM search_index WHERE search_index MATCH ?1");
  match.bind_all(*expression);
  // An expression the index refuses throws SqliteError, which ends the run.
  require(match.step(), "a count answers one row");
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvane::fuzz::check_search_text(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
