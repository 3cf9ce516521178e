#include "repository/imports/import_cell_text.h"

#include <optional>
#include <string>
#include <string_view>

#include "repository/core/record_text.h"
#include "repository/imports/import_values.h"

namespace tolvane::repository {
namespace {

// "client.first_name" -> "firstName": the key of the record field the cell fills.
std::string record_key_of(std::string_view target_field) {
  const std::size_t dot = target_field.find('.');
  const std::string_view name = dot == std::string_view::npos ? target_field : target_field.substr(dot + 1);
  std::string key;
  bool capital = false;
  for (const char character : name) {
    if (character == '_') {
      capital = true;
    } else {
      key.push_back(capital && character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                                    : character);
      capital = false;
    }
  }
  return key;
}

}  // namespace

RepositoryResult<void> check_import_cell_texts(const ImportRow& row) {
  for (const auto& [field, cell] : row.values) {
    const std::string key = record_key_of(field);
    // The text as the row writers read it: trimmed, without a spreadsheet's formula guard.
    const std::optional<std::string_view> text = import_cell_value(cell);
    if (key == "externalId" || !text) continue;
    if (auto plain = check_record_text(key, *text); !plain) return plain;
  }
  return {};
}

}  // namespace tolvane::repository
