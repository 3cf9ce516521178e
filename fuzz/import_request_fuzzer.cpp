// The request of a CSV import as the page sends it to executeImport: the JSON
// text read within the request limits, then decoded as ExecuteImportInput,
// its column mappings and its rows of cells, then every cell read through the
// import's one cell rule, which also takes off the apostrophe the exports put
// before a text that starts like a spreadsheet formula, and every other
// program's ID through the rule that reads IDs as written, within their bound,
// and the file's columns read (dates day first, weights in their heading's unit),
// and every cell through the text rule of every record, which says where a
// character no screen shows stands.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "repository/imports/import_cell_text.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_file_columns.h"
#include "repository/imports/import_input.h"
#include "repository/imports/import_values.h"
#include "util/formula_text.h"
#include "util/request_text.h"
#include "util/unicode_text.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::fuzz {
namespace {

void check_cells(const repository::ImportRow& row) {
  if (auto plain = repository::check_import_cell_texts(row); !plain) {
    const std::string sentence = repository::repository_error_user_message(plain.error());
    require(plain.error().kind() == repository::RepositoryErrorKind::Validation && is_well_formed_utf8(sentence),
            "a refused cell's text is told in a sentence of whole characters");
  }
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

// The file's columns rewrite a date only as YYYY-MM-DD and a weight only by
// its unit, and refuse a row only with a sentence.
void check_file_columns(repository::ExecuteImportInput input) {
  const std::vector<repository::ImportRow> sent = input.rows;
  repository::read_file_columns(input);
  require(input.rows.size() == sent.size(), "reading the columns keeps every row");
  for (std::size_t at = 0; at < sent.size(); ++at) {
    const repository::ImportRow& row = input.rows[at];
    require(row.values.size() == sent[at].values.size(), "reading the columns keeps every cell");
    require(!row.refusal || !row.refusal->empty(), "a refused row has its sentence");
    for (const auto& [field, cell] : row.values) {
      const std::string& written = sent[at].values.at(field);
      if (cell == written) continue;
      if (field == "pet.weight") {
        require(cell.starts_with(trim_white_space(written)), "a weight keeps its number and gains a unit");
        continue;
      }
      require(cell.size() == 10 && cell[4] == '-' && cell[7] == '-', "a date is rewritten only as YYYY-MM-DD");
    }
  }
}

void check_request(const Json& value) {
  auto input = repository::decode_record<repository::ExecuteImportInput>(value, "import");
  if (!input) {
    // The text rule of input records refuses with a sentence; every other
    // failure to decode is the Decode kind.
    const auto kind = input.error().kind();
    require(kind == repository::RepositoryErrorKind::Decode || kind == repository::RepositoryErrorKind::Validation,
            "a request that does not decode is Decode, or a Validation sentence for a text");
    require(!repository::repository_error_user_message(input.error()).empty(), "a refused request says why");
    return;
  }
  const Json& rows = value.is_object() ? value["rows"] : value[4];
  require(rows.is_array() && rows.size() == input->rows.size(), "every row sent is decoded, in order");
  for (const repository::ImportRow& row : input->rows) check_cells(row);
  check_file_columns(*input);
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = tolvane::parse_request_text(text);
  if (value) tolvane::fuzz::check_request(*value);
  return 0;
}
