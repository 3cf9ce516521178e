// A search text as typed into the search boxes: trimmed, counted and
// lower-cased as the client and pet searches read it, its phone digits taken,
// and its full-text match expression built as the global search builds it.
// The expression is run against the real search index, so text that SQLite's
// full-text syntax would refuse is a fault. The client search's plain-text
// test, contains_folded, must find the lowered text in the raw text exactly
// when LIKE '%text%' does, for UTF-8 (which every search text and every text
// an answer can carry is; LIKE reads broken UTF-8 by rules of its own).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/connection.h"
#include "database/migrations.h"
#include "fuzz_check.h"
#include "repository/clients/phones.h"
#include "repository/shop/global_search.h"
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
  if (needle.find_first_of("%_") != std::string_view::npos || !is_well_formed_utf8(needle) ||
      !is_well_formed_utf8(text))
    return;
  auto compare = search_index().prepare("SELECT contains_folded(?1, ?2), ?2 LIKE '%' || ?1 || '%'");
  compare.bind_all(needle, text);
  require(compare.step(), "the comparison answers one row");
  require(compare.column_int64(0) == compare.column_int64(1), "contains_folded answers as LIKE '%text%' does");
}

void check_search_text(std::string_view text) {
  using namespace repository;
  const std::string_view trimmed = trim_white_space(text);
  require(trimmed.size() <= text.size(), "trimming never adds");
  const std::size_t characters = character_count(text);
  require(characters <= text.size(), "a text has no more characters than bytes");
  const std::string lowered = lower_case(trimmed);
  require(lowered.empty() == trimmed.empty(), "lower-casing keeps a text non-empty");

  check_contains_folded(lowered, text);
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
