#include "repository/pets/pets_search.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "database/connection.h"
#include "database/row_id_lists.h"
#include "repository/clients/phones.h"
#include "repository/core/first_rows.h"
#include "repository/core/public_ids.h"
#include "repository/shop/global_search.h"
#include "util/search_fold.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// ?1 include archived, ?2 owner row id or NULL; the text's values follow from
// ?3. contains_folded reads a word and every stored text alike, letter case
// and accents folded; a "%" or "_" typed keeps its LIKE meaning.
constexpr std::string_view kPetsOfPage = "(?1 = 1 OR p.status = 'active') AND (?2 IS NULL OR p.client_id = ?2)";
constexpr int kFirstTextValue = 3;

// Every matching pet with what orders the list: one pass over the pets gives
// the page and the number of all matches, without sorting every match.
constexpr std::string_view kMatches = "SELECT p.id, p.status <> 'active', p.name, p.client_id FROM pets p WHERE {}";

// The owners a word finds, by name, e-mail or phone digits, found once as a
// list of client row ids that each pet's owner is looked up in. Digits are
// matched as the client search matches them, as one unbroken run anywhere in
// either number. A word without a space or wildcard lies within one of the
// two names when it lies within "first last", so those are read as stored.
constexpr std::string_view kOwners = "SELECT c.id FROM clients c WHERE {}";
constexpr std::string_view kOwnersByName = "contains_folded(?1, {}, c.preferred_name, c.email)";
constexpr std::string_view kOwnersByPhone =
    "contains_folded(?{}, c.normalized_primary_phone, c.normalized_alternate_phone)";

// What the text asks of a pet's record: every word must be found in it, so
// words typed together narrow the list. A text of digits and phone punctuation
// alone is also one phone number, found whole ("+1 (830) 937-3948").
struct PetSearchText {
  std::vector<std::string> words;
  std::vector<std::string> word_digits;  // per word; empty with fewer than three
  std::string phone_digits;              // the whole text's, when it is a phone number alone
};

// A value the text's condition binds: a word, or a list of owners' row ids.
using TextValue = std::variant<std::string, std::vector<std::byte>>;

struct PetRow {
  std::int64_t id = 0;
  bool inactive = false;
  std::string name;
  std::int64_t owner_id = 0;
};

// Active pets first, then by name without regard to ASCII case, then oldest first.
bool listed_before(const PetRow& a, const PetRow& b) {
  if (a.inactive != b.inactive) return !a.inactive;
  const int by_name = compare_nocase(a.name, b.name);
  return by_name != 0 ? by_name < 0 : a.id < b.id;
}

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

// The row ids of the clients `condition` finds, its ?1 and ?2 bound to `word` and `digits`.
std::vector<std::byte> owners_found(database::Connection& connection, std::string_view condition, std::string_view word,
                                    std::string_view digits) {
  auto owners = connection.prepare(fmt::format(fmt::runtime(kOwners), condition));
  owners.bind(1, word);
  if (!digits.empty()) owners.bind(2, digits);
  std::vector<std::int64_t> ids;
  while (owners.step()) ids.push_back(owners.column_int64(0));
  return database::row_id_list(std::move(ids));
}

std::vector<std::byte> owners_of_word(database::Connection& connection, const std::string& word,
                                      const std::string& digits) {
  const bool within_one_name = fold_for_search(word).find_first_of(" %_") == std::string::npos;
  std::string condition =
      fmt::format(fmt::runtime(kOwnersByName),
                  within_one_name ? "c.first_name, c.last_name" : "trim(c.first_name || ' ' || c.last_name)");
  if (!digits.empty()) condition += " OR " + fmt::format(fmt::runtime(kOwnersByPhone), 2);
  return owners_found(connection, condition, word, digits);
}

// The condition on a pet `p` and the values of its "?" from ?3 on, in order.
std::string text_condition(database::Connection& connection, const PetSearchText& search,
                           std::vector<TextValue>& values) {
  const auto next_value = [&](TextValue value) {
    values.push_back(std::move(value));
    return kFirstTextValue + static_cast<int>(values.size()) - 1;
  };
  std::string every_word = "1";
  for (std::size_t i = 0; i < search.words.size(); ++i) {
    const int word = next_value(search.words[i]);
    const int owners = next_value(owners_of_word(connection, search.words[i], search.word_digits[i]));
    every_word +=
        fmt::format(" AND (contains_folded(?{0}, p.name, p.breed) OR in_row_ids(?{1}, p.client_id))", word, owners);
  }
  if (search.phone_digits.empty()) return every_word;
  const int whole_number =
      next_value(owners_found(connection, fmt::format(fmt::runtime(kOwnersByPhone), 1), search.phone_digits, {}));
  return fmt::format("(in_row_ids(?{}, p.client_id) OR ({}))", whole_number, every_word);
}

// The owners of the listed pets, each once, in the order the pets are listed.
RepositoryResult<std::vector<Client>> owners_of(database::Connection& connection, std::span<const PetRow> listed) {
  std::vector<std::int64_t> owner_ids;
  for (const PetRow& pet : listed)
    if (std::ranges::find(owner_ids, pet.owner_id) == owner_ids.end()) owner_ids.push_back(pet.owner_id);
  return load_clients(connection, owner_ids);
}

}  // namespace

RepositoryResult<PetSearchPage> search_pets(const std::filesystem::path& database_file, std::string_view text,
                                            const PetSearchOptions& options) {
  if (character_count(text) > kLongestPetSearchText)
    return Unexpected(RepositoryError::validation("Search text must be 160 characters or fewer."));
  auto opened = database::open_kept_connection(database_file);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  database::Connection connection = std::move(*opened);

  const PageRequest request{options.page, options.page_size};
  const PageWindow window = page_window(request);
  return returning_repository_errors([&]() -> RepositoryResult<PetSearchPage> {
    std::optional<std::int64_t> owner_row_id;
    if (options.client_id) {
      auto found = lookup_id_by_public_id(connection, "clients", *options.client_id);
      if (!found) return Unexpected(std::move(found).error());
      owner_row_id = *found;
    }
    std::vector<TextValue> values;
    const std::string condition = text_condition(connection, read_pet_search_text(text), values);
    auto matches =
        connection.prepare(fmt::format(fmt::runtime(kMatches), std::string(kPetsOfPage) + " AND " + condition));
    matches.bind_all(options.include_archived.value_or(false), owner_row_id);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int index = kFirstTextValue + static_cast<int>(i);
      std::visit([&](const auto& value) { matches.bind(index, value); }, values[i]);
    }
    FirstRows<PetRow, decltype(&listed_before)> first(static_cast<std::size_t>(window.offset + window.limit),
                                                      &listed_before);
    while (matches.step())
      first.offer(
          {matches.column_int64(0), matches.column_int64(1) != 0, matches.column_text(2), matches.column_int64(3)});
    const std::int64_t total = first.offered();
    const std::vector<PetRow> rows = std::move(first).sorted();
    const std::span<const PetRow> listed =
        std::span(rows).subspan(std::min(rows.size(), static_cast<std::size_t>(window.offset)));
    std::vector<std::int64_t> row_ids;
    for (const PetRow& pet : listed) row_ids.push_back(pet.id);
    auto pets = load_pets(connection, row_ids);
    if (!pets) return Unexpected(std::move(pets).error());
    PetSearchPage found{normalize_page_request(std::move(*pets), request, total), std::nullopt};
    if (options.include_owners) {
      auto owners = owners_of(connection, listed);
      if (!owners) return Unexpected(std::move(owners).error());
      found.owners = std::move(*owners);
    }
    return found;
  });
}

Json pet_search_json(const PetSearchPage& found) {
  Json json = page_json(found.pets);
  if (found.owners) {
    Json owners = Json::array();
    for (const Client& owner : *found.owners) owners.push_back(client_json(owner));
    json["owners"] = std::move(owners);
  }
  return json;
}

RepositoryResult<Json> handle_search_pets(const RepositoryContext& context, const OperationArguments& arguments) {
  auto text = arguments.text(0);
  if (!text) return Unexpected(std::move(text).error());
  auto options = arguments.optional_record<PetSearchOptions>(1);
  if (!options) return Unexpected(std::move(options).error());
  auto found = search_pets(context.database_file, *text, *options);
  if (!found) return Unexpected(std::move(found).error());
  return pet_search_json(*found);
}

}  // namespace tolvane::repository
