#include "repository/pets/pets_search.h"

#include <fmt/format.h>

#include <algorithm>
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

// ?1 include archived, ?2 owner row id or NULL, ?3 and ?4 the page's limit and
// offset; the text's values follow from ?5. contains_folded reads a word and
// every stored text alike, letter case and accents folded; a "%" or "_" typed
// keeps its LIKE meaning. Each word's owners (names, e-mail or phone digits)
// are found as one set in a single pass over the clients, instead of looking
// up the owner of every pet; digits are matched as the client search matches
// them, as one unbroken run anywhere in either number.
constexpr std::string_view kPetsOfPage = "(?1 = 1 OR p.status = 'active') AND (?2 IS NULL OR p.client_id = ?2)";
constexpr int kFirstTextValue = 5;

constexpr std::string_view kOwnersByPhone =
    "contains_folded(?{0}, c.normalized_primary_phone, c.normalized_alternate_phone)";

// The page with the number of all matches beside each row, so one pass over
// the pets gives both.
constexpr std::string_view kList =
    "SELECT p.id, count(*) OVER () FROM pets p WHERE {} "
    "ORDER BY p.status <> 'active', p.name COLLATE NOCASE LIMIT ?3 OFFSET ?4";

constexpr std::string_view kCount = "SELECT count(*) FROM pets p WHERE {}";

// What the text asks of a pet's record: every word must be found in it, so
// words typed together narrow the list. A text of digits and phone punctuation
// alone is also one phone number, found whole ("+1 (830) 937-3948").
struct PetSearchText {
  std::vector<std::string> words;
  std::vector<std::string> word_digits;  // per word; empty with fewer than three
  std::string phone_digits;              // the whole text's, when it is a phone number alone
};

bool is_phone_number_alone(std::string_view text) {
  return std::ranges::all_of(text, [](char c) {
    return (c >= '0' && c <= '9') || std::string_view(" \t()+-./").find(c) != std::string_view::npos;
  });
}

std::string enough_digits(std::string_view text) {
  std::string digits = phone_digits(text);
  if (digits.size() < kFewestPhoneDigits) digits.clear();
  return digits;
}

PetSearchText read_pet_search_text(std::string_view text) {
  PetSearchText search;
  for (const std::string_view word : white_space_words(text)) {
    search.words.emplace_back(word);
    search.word_digits.push_back(enough_digits(word));
  }
  if (is_phone_number_alone(trim_white_space(text))) search.phone_digits = enough_digits(text);
  return search;
}

// The condition on a pet `p` and the values of its "?" from ?5 on, in order.
std::string text_condition(const PetSearchText& search, std::vector<std::string>& values) {
  const auto next_value = [&](std::string value) {
    values.push_back(std::move(value));
    return kFirstTextValue + static_cast<int>(values.size()) - 1;
  };
  std::string every_word = "1";
  for (std::size_t i = 0; i < search.words.size(); ++i) {
    const int word = next_value(search.words[i]);
    std::string owners =
        fmt::format("contains_folded(?{0}, trim(c.first_name || ' ' || c.last_name), c.preferred_name, c.email)", word);
    if (!search.word_digits[i].empty())
      owners += " OR " + fmt::format(fmt::runtime(kOwnersByPhone), next_value(search.word_digits[i]));
    every_word += fmt::format(
        " AND (contains_folded(?{0}, p.name, p.breed) OR p.client_id IN (SELECT c.id FROM clients c WHERE {1}))", word,
        owners);
  }
  if (search.phone_digits.empty()) return every_word;
  const std::string whole_number = fmt::format(fmt::runtime(kOwnersByPhone), next_value(search.phone_digits));
  return "(p.client_id IN (SELECT c.id FROM clients c WHERE " + whole_number + ") OR (" + every_word + "))";
}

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
    std::vector<std::string> values;
    const std::string filter = std::string(kPetsOfPage) + " AND " + text_condition(read_pet_search_text(text), values);
    const bool include_archived = options.include_archived.value_or(false);
    const auto bind_filter = [&](database::Statement& statement) {
      statement.bind_all(include_archived, owner_row_id);
      for (std::size_t i = 0; i < values.size(); ++i) statement.bind(kFirstTextValue + static_cast<int>(i), values[i]);
    };

    auto ids = connection.prepare(fmt::format(fmt::runtime(kList), filter));
    bind_filter(ids);
    ids.bind(3, window.limit).bind(4, window.offset);
    std::vector<std::int64_t> row_ids;
    std::int64_t total = 0;
    while (ids.step()) {
      row_ids.push_back(ids.column_int64(0));
      total = ids.column_int64(1);
    }
    // A page past the end has no row to carry the total.
    if (row_ids.empty() && window.offset > 0) {
      auto count = connection.prepare(fmt::format(fmt::runtime(kCount), filter));
      bind_filter(count);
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
