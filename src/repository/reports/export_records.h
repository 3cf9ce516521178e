// exportRecords: one kind of the shop's records (export_columns.h) written as
// a new CSV file "tolvane-{kind}-{epoch ms}.csv" in the exports folder and
// recorded as a completed `export_runs` row. The rows are read in full and
// the reading connection closed before the folder is touched; the file is
// made durable under its name (export_file.h) before the row is written, in
// one short BEGIN IMMEDIATE transaction. No audit entry.
//
//   auto result = export_records(context, "appointments", "2025-03-01T00:00:00Z", std::nullopt);
//   if (!result) return Unexpected(result.error());
//   result->path;  // .../exports/tolvane-appointments-1741000000000.csv
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

struct ExportResult {
  std::string kind;  // as received
  std::filesystem::path path;
  std::uint64_t row_count = 0;  // data rows, the header not counted
};

void to_json(Json& json, const ExportResult& result);

// Validation "Choose a valid export type." for a kind outside the five
// (compared exactly); InvalidDateTime for a bound that is not RFC 3339 (the
// start read first); Validation "Export end date must be after its start
// date." when both are given and end <= start. A failure while writing leaves
// no file and no row behind; a failure recording the run leaves the file.
[[nodiscard]] RepositoryResult<ExportResult> export_records(const RepositoryContext& context, std::string_view kind,
                                                            const std::optional<std::string>& start,
                                                            const std::optional<std::string>& end);

// Inserts the completed `export_runs` row of `file_name`, stamped now.
[[nodiscard]] RepositoryResult<void> record_export_run(const std::filesystem::path& database_path,
                                                       std::string_view kind, std::string_view file_name,
                                                       std::uint64_t row_count);

// exportRecords (0: export type, required; 1: start, 2: end, both optional RFC 3339).
[[nodiscard]] RepositoryResult<Json> handle_export_records(const RepositoryContext& context,
                                                           const OperationArguments& arguments);

}  // namespace tolvane::repository
