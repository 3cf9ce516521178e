// The search of listAppointments' `search` option: which visits a front desk
// finds by typing part of a pet's name or breed, or of the client's name,
// phone or e-mail. Each word of the text must be found in one of those (in a
// phone's digits too); a text with three or more digits also finds every
// visit whose client has a phone holding them, however they were written.
// Letter case and accents count for nothing. A text without words finds every
// visit.
//
//   auto search = read_visit_search("(541) 555 greta");
//   if (search && search->finds_some()) filter.add_values(visit_search_condition(*search),
//   visit_search_values(*search));
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "repository/core/repository_error.h"

namespace tolvane::repository {

struct VisitSearch {
  std::vector<std::string> words;  // folded, each a run of letters and digits
  std::string phone_digits;        // national digits of the text; empty with fewer than three
  [[nodiscard]] bool finds_some() const { return !words.empty(); }
};

// Validation "Search text must be 160 characters or fewer." for a longer text.
[[nodiscard]] RepositoryResult<VisitSearch> read_visit_search(std::string_view text);

// The condition on a row of `appointments` (named as such in the statement),
// one "?" per value of visit_search_values, in their order.
[[nodiscard]] std::string visit_search_condition(const VisitSearch& search);
[[nodiscard]] std::vector<std::variant<std::int64_t, std::string>> visit_search_values(const VisitSearch& search);

}  // namespace tolvane::repository
