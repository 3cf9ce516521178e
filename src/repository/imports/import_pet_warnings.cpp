/*
 * Splits a list of titles at semicolons, groups them by warning type in a map, then inserts one
 * pet_warnings row for each type found. Grouping finishes before the first insert, so titles
 * sharing a type reach one row. No transaction is opened here.
 */
#include "repository/imports/import_pet_warnings.h"

#include <map>
#include <string>

#include "repository/pets/pet_warnings.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// "Bite warning" → the bite_warning type; a title that names no type is "other".
WarningType imported_warning_type(std::string_view title) {
  std::string code = lower_case(title);
  for (char& character : code)
    if (character == ' ') character = '_';
  auto type = parse_warning_type(code);
  // "other" must stay a code parse_warning_type knows, since its result is dereferenced without a
  // check.
  return type ? *type : *parse_warning_type("other");
}

}  // namespace

void add_imported_pet_warnings(database::Connection& connection, std::int64_t pet_id,
                               std::optional<std::string_view> titles, std::int64_t now) {
  if (!titles) return;
  std::map<std::string_view, std::pair<std::string_view, std::string>> warnings;  // code → category, title
  std::string_view rest = *titles;
  while (!rest.empty()) {
    const std::size_t separator = rest.find(';');
    const std::string_view title = trim_white_space(rest.substr(0, separator));
    // Without the npos case, npos + 1 would wrap to 0, rest would stay whole and the loop would
    // never end.
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    if (title.empty()) continue;
    const WarningType type = imported_warning_type(title);
    auto [warning, added] = warnings.try_emplace(type.code, type.category, std::string(title));
    // A repeated title is joined too: "Shy;Shy" gives one row titled "Shy; Shy".
    if (!added) warning->second.second += "; " + std::string(title);
  }
  for (const auto& [code, warning] : warnings)
    connection
        .prepare(
            "INSERT INTO pet_warnings(pet_id,warning_code,title,category,severity,created_at,updated_at) "
            "VALUES (?1,?2,?3,?4,'warning',?5,?5)")
        .bind_all(pet_id, code, warning.second, warning.first, now)
        .run();
}

}  // namespace tolvane::repository
