// executeImport: the records of one CSV file written all or nothing. The page
// has read and mapped the file and made a pre-import backup; this checks the
// request, hands every row to the row writer of its import type inside one
// BEGIN IMMEDIATE transaction (the search documents of imported clients and
// pets written once for the run, import_search_upkeep.h), records the run in
// `import_runs` with its column mappings, and commits. The first failing row
// stops the import, rolls everything back (the run row too) and is named in
// the answer:
//
//   "The import was stopped and rolled back because one or more rows failed
//    validation. No records were imported. Row 4: Enter a valid price."
//
// The dry run ("dryRun": true), asked before the backup is made, runs the
// same checks and the same row writers the same way, each row inside a
// savepoint of its own, on the shop itself in short batches that are rolled
// back: it holds the shop's write lock for a few milliseconds at a time and
// lets a change from the front desk in between two rows, commits nothing,
// and answers every row that would stop the import, with that row's own
// sentence. What a row checks against that earlier rows of the file added is
// kept across the batches (import_earlier_rows.h).
// Both answers name the latest committed import of the same file and type
// (previousImport). One import (or dry run) runs at a time per shop
// (import_claim.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "repository/imports/import_input.h"
#include "util/json.h"

namespace tolvane::repository {

inline constexpr std::string_view kImportRolledBackSentence =
    "The import was stopped and rolled back because one or more rows failed validation. No records were imported.";
inline constexpr std::string_view kPreImportBackupSentence =
    "A verified pre-import backup is required before Tolvane writes imported records.";
inline constexpr std::string_view kExistingRecordsChoiceSentence =
    "Choose whether to skip or add the records the shop already holds.";

// The page cache (KiB) of the import's connection while a run writes: tens of
// thousands of rows, their phone lists and search documents dirty more pages
// than a connection's usual cache holds. Put back after the run.
inline constexpr std::int64_t kImportRunCacheKibibytes = 262'144;

// The answer, ImportResult, as JSON: {committed, dryRun, runPublicId,
// imported, rejected, ignored, warnings, errors, heldRecords, message,
// previousImport}. A committed run has no rejected rows and no errors,
// because any failing row stops it; a dry run has no run id, and one error
// {sourceRow, severity "error", code "row_failed", message} per refused row.
// Both list every row whose record the shop already holds (a clients row's
// person, import_held_clients.h; an appointments row's visit or a grooming
// history row's record, import_held_records.h) as {sourceRow, message} in
// `heldRecords` (with sameAsRow, the row that added it, when an earlier row of
// the file did), and count in `ignored` those left out because the request's
// "existingRecords" is "skip" (the default; "add" writes them all the same),
// but for those whose source rows its "heldRowsToAdd" lists, written as well.
// Both list every warning of a written row as {sourceRow, severity "warning",
// code "row_warning", message}; a committed run keeps them in
// `import_row_issues` and counts them in its `warning_count`.
[[nodiscard]] RepositoryResult<Json> execute_import(const std::filesystem::path& database_file,
                                                    const ExecuteImportInput& input);

// Told after each row a dry run has checked: the connection it checks on,
// inside the batch's transaction, how many rows it has checked so far, and
// whether that row began a batch (whose start puts the schema's search
// triggers aside, so the statements in use are prepared again once).
using DryRunProgress = std::function<void(database::Connection& copy, std::size_t rows_checked, bool began_batch)>;

// execute_import, telling `progress` how a dry run goes; a real run does not.
[[nodiscard]] RepositoryResult<Json> execute_import(const std::filesystem::path& database_file,
                                                    const ExecuteImportInput& input, const DryRunProgress& progress);

RepositoryResult<Json> handle_execute_import(const RepositoryContext& context, const OperationArguments& arguments);

inline constexpr std::string_view kUnstartedImportKeptSentence =
    "Tolvane could not dismiss the import that was not run. Please try again.";

// getLastImport: the newest import as {importType, sourceFilename,
// importedRowCount, completedAt, status, backupCreatedAt}, or null when the
// shop has none. An import left unstarted (unstarted_import.h) is the newest:
// {null, its file, 0, null, "not_run", its backup's time}; a run from
// `import_runs` has no backup time.
RepositoryResult<Json> handle_get_last_import(const RepositoryContext& context, const OperationArguments& arguments);

// dismissUnstartedImport: the person has read that an import was not run and
// it is no longer told; answers null, also when there was none.
RepositoryResult<Json> handle_dismiss_unstarted_import(const RepositoryContext& context,
                                                       const OperationArguments& arguments);

}  // namespace tolvane::repository
