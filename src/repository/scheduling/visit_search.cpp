#include "repository/scheduling/visit_search.h"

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

std::vector<std::string> folded_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  const std::string folded = fold_for_search(text);
  std::string_view rest = folded;
  while (!rest.empty()) {
    const auto character = decode_utf8_character(rest);
    const std::size_t length = character ? character->length : 1;
    if (character && is_letter_or_digit(character->code_point)) {
      word += rest.substr(0, length);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
    rest.remove_prefix(length);
  }
  if (!word.empty()) words.push_back(std::move(word));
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
