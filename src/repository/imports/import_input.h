// The request of a CSV import: the page reads and maps the file, then sends
// every data row keyed by target field ("client.first_name" ...) together with
// the column mapping, the file's name and fingerprint, and the id of the
// backup it made just before. A dry run sends the same request without a
// backup, before making one.
//
//   auto input = arguments.record<ExecuteImportInput>(0);   // "The import is required."
//   const std::string* cell = input->rows[0].values.find("pet.name") ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "repository/core/decode.h"
#include "util/json.h"

namespace tolvane::repository {

// One CSV column and the target field the user mapped it to.
struct ImportColumnMapping {
  std::string source_column;                             // the header text
  std::optional<std::string> target_field;               // none: the column is not imported
  std::optional<std::uint32_t> confidence_basis_points;  // 0 to 10,000
  std::optional<bool> confirmed;
};

// One data row: its line number in the file (the header is line 1) and its
// cells keyed by target field.
struct ImportRow {
  std::uint32_t source_row = 0;
  TextMap values;
  // Not sent: the sentence of a row the file's own columns refuse
  // (import_file_columns.h), set before any row is written.
  std::optional<std::string> refusal = std::nullopt;
};

// executeImport's record (label "import").
struct ExecuteImportInput {
  std::string entity_type;  // "clients", "pets", "services", "staff", "appointments" or "grooming_history"
  std::string source_filename;
  std::string source_sha256;  // 64 hexadecimal digits, either case
  std::vector<ImportColumnMapping> columns;
  std::vector<ImportRow> rows;
  std::optional<std::int64_t> backup_history_id;  // the pre-import backup
  std::optional<Json> options_json;               // accepted, not used
  bool dry_run = false;                           // check every row, keep nothing
  // What becomes of a row whose record the shop already holds (import_run.h):
  // "skip" it, or "add" a new record all the same.
  std::string existing_records = "skip";
  // The source rows of such records added all the same although the others are skipped.
  std::vector<std::uint32_t> held_rows_to_add;
};

template <>
struct InputRecord<ImportColumnMapping> {
  static constexpr auto layout = record_layout<ImportColumnMapping>(
      "ImportColumnMapping", field("sourceColumn", &ImportColumnMapping::source_column),
      field("targetField", &ImportColumnMapping::target_field),
      field("confidenceBasisPoints", &ImportColumnMapping::confidence_basis_points),
      field("confirmed", &ImportColumnMapping::confirmed));
};

template <>
struct InputRecord<ImportRow> {
  static constexpr auto layout = record_layout<ImportRow>("ImportRow", field("sourceRow", &ImportRow::source_row),
                                                          field("values", &ImportRow::values));
};

template <>
struct InputRecord<ExecuteImportInput> {
  static constexpr auto layout = record_layout<ExecuteImportInput>(
      "ExecuteImportInput", field("entityType", &ExecuteImportInput::entity_type),
      field("sourceFilename", &ExecuteImportInput::source_filename),
      field("sourceSha256", &ExecuteImportInput::source_sha256), field("columns", &ExecuteImportInput::columns),
      field("rows", &ExecuteImportInput::rows), field("backupHistoryId", &ExecuteImportInput::backup_history_id),
      field("optionsJson", &ExecuteImportInput::options_json), defaulted_field("dryRun", &ExecuteImportInput::dry_run),
      defaulted_field("existingRecords", &ExecuteImportInput::existing_records),
      defaulted_field("heldRowsToAdd", &ExecuteImportInput::held_rows_to_add));
};

}  // namespace tolvane::repository
