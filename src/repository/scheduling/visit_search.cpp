#include "repository/scheduling/visit_search.h"

#include <optional>

#include "repository/clients/phones.h"
#include "repository/shop/global_search.h"
#include "util/search_fold.h"
#include "util/unicode_text.h"
#include "util/utf8.h"

namespace tolvane::repository {
namespace {

// What a word may be found in: the texts a person reads on the visit's row and
// the client's phones as digits alone, so "0142" finds "(541) 555-0142".
constexpr std::string_view kSearchedTexts =
    "p.name, p.breed, c.first_name, c.last_name, c.primary_phone, c.alternate_phone, c.email, "
    "c.normalized_primary_phone, c.normalized_alternate_phone";

// Calls visit(character, its bytes) for each character of `text`; a byte that
// starts no well-formed sequence is visited alone as none.
template <typename Visit>
void for_each_character(std::string_view text, Visit&& visit) {
  while (!text.empty()) {
    const auto character = decode_utf8_character(text);
    const std::size_t length = character ? character->length : 1;
    visit(character ? std::optional<char32_t>(character->code_point) : std::nullopt, text.substr(0, length));
    text.remove_prefix(length);
  }
}

// The folded runs of letters and digits. A byte of broken UTF-8 separates
// words before the fold, so that the fold cannot join two such bytes into a
// letter.
std::vector<std::string> folded_words(std::string_view text) {
  std::string well_formed;
  for_each_character(text, [&](std::optional<char32_t> character, std::string_view bytes) {
    well_formed += character ? bytes : std::string_view(" ");
  });
  const std::string folded = fold_for_search(well_formed);
  std::vector<std::string> words(1);
  for_each_character(folded, [&](std::optional<char32_t> character, std::string_view bytes) {
    if (character && is_letter_or_digit(*character))
      words.back() += bytes;
    else if (!words.back().empty())
      words.emplace_back();
  });
  if (words.back().empty()) words.pop_back();
  return words;
}

}  // namespace

RepositoryResult<VisitSearch> read_visit_search(std::string_view text) {
  if (character_count(text) > kLongestSearchText)
    return Unexpected(RepositoryError::validation("Search text must be 160 characters or fewer."));
  VisitSearch search{.words = folded_words(text), .phone_digits = normalize_phone(text)};
  if (phone_digits(text).size() < kFewestPhoneDigits) search.phone_digits.clear();
  return search;
}

std::string visit_search_condition(const VisitSearch& search) {
  std::string every_word;
  for (std::size_t i = 0; i < search.words.size(); ++i) {
    if (i > 0) every_word += " AND ";
    every_word += "contains_folded(?, ";
    every_word += kSearchedTexts;
    every_word += ")";
  }
  const std::string matched =
      search.phone_digits.empty()
          ? every_word
          : "contains_folded(?, c.normalized_primary_phone, c.normalized_alternate_phone) OR (" + every_word + ")";
  return "EXISTS (SELECT 1 FROM clients c, pets p WHERE c.id = appointments.client_id "
         "AND p.id = appointments.pet_id AND (" +
         matched + "))";
}

std::vector<std::variant<std::int64_t, std::string>> visit_search_values(const VisitSearch& search) {
  std::vector<std::variant<std::int64_t, std::string>> values;
  if (!search.phone_digits.empty()) values.emplace_back(search.phone_digits);
  for (const std::string& word : search.words) values.emplace_back(word);
  return values;
}

}  // namespace tolvane::repository
