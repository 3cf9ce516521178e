// The request of a CSV import as the page sends it to executeImport: the JSON
// text read within the request limits, then decoded as ExecuteImportInput,
// its column mappings and its rows of cells, then every cell read through the
// import's one cell rule, which also takes off the apostrophe the exports put
// before a text that starts like a spreadsheet formula, and every other
// program's ID through the rule that reads IDs as written, within their bound.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_input.h"
#include "repository/imports/import_values.h"
#include "util/formula_text.h"
#include "util/request_text.h"
#include "util/unicode_text.h"

namespace tolvane::fuzz {
namespace {

void check_cells(const repository::ImportRow& row) {
  for (const auto& [field, cell] : row.values) {
    require(unguard_formula_text(guard_formula_text(cell)) == cell,
            "a text an export guards against formulas reads back as it was");
    const auto value = repository::import_row_value(row, field);
    if (!value) continue;
    require(!value->empty() && cell.find(*value) != std::string_view::npos,
            "a cell's value is a non-empty piece of its text");
  }
  for (const std::string_view field : {"client.external_id", "owner.external_id", "pet.external_id"}) {
    const auto id = repository::import_row_external_id(row, field);
    if (!id) {
      require(id.error().kind() == repository::RepositoryErrorKind::Validation, "a refused ID is told in a sentence");
      continue;
    }
    if (!*id) continue;
    require(character_count(**id) <= repository::kMostExternalIdCharacters && !(*id)->empty() &&
                row.values.at(std::string(field)).find(**id) != std::string::npos,
            "an ID is a bounded, non-empty piece of its cell");
  }
}

void check_request(const Json& value) {
  auto input = repository::decode_record<repository::ExecuteImportInput>(value, "import");
  if (!input) {
    require(input.error().kind() == repository::RepositoryErrorKind::Decode,
            "a request that does not decode is Decode");
    return;
  }
  const Json& rows = value.is_object() ? value["rows"] : value[4];
  require(rows.is_array() && rows.size() == input->rows.size(), "every row sent is decoded, in order");
  for (const repository::ImportRow& row : input->rows) check_cells(row);
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = tolvane::parse_request_text(text);
  if (value) tolvane::fuzz::check_request(*value);
  return 0;
}
