/*
 * Carries out one export from request to answer: handle_export_records decodes the arguments, and
 * export_records checks them, reads the rows as text, writes the file and then calls
 * record_export_run. The order matters, because the run row says the export is completed and so
 * has to wait for the file. The database is opened once for reading and again for the insert, with
 * the file work in between, so neither connection is held during it. The first step to fail ends
 * the export and its error is returned.
 */
#include "repository/reports/export_records.h"

#include <fmt/format.h>

#include <utility>

#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/reports/export_columns.h"
#include "repository/reports/export_file.h"
#include "util/clock.h"
#include "util/text.h"

namespace tolvane::repository {
namespace {

// ?4 fills both time columns, so a run's start and completion are recorded as equal.
constexpr std::string_view kInsertExportRun =
    "INSERT INTO export_runs (export_type,format,relative_path,status,row_count,started_at,completed_at) "
    "VALUES (?1,'csv',?2,'completed',?3,?4,?4)";

// Keeps a missing bound apart from an unreadable one: no text gives a successful empty optional,
// bad text gives the parser's error.
RepositoryResult<std::optional<std::int64_t>> parse_optional_instant(const std::optional<std::string>& text) {
  if (!text) return std::optional<std::int64_t>();
  auto instant = parse_rfc3339_ms(*text);
  if (!instant) return Unexpected(std::move(instant).error());
  return std::optional<std::int64_t>(*instant);
}

// The whole export as text; the connection is closed when this returns.
RepositoryResult<ExportTable> read_export(const std::filesystem::path& database_path, ExportKind kind,
                                          std::optional<std::int64_t> start, std::optional<std::int64_t> end) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  return read_export_table(*connection, kind, start, end);
}

}  // namespace

void to_json(Json& json, const ExportResult& result) {
  json = {{"kind", result.kind}, {"path", path_text(result.path)}, {"rowCount", result.row_count}};
}

RepositoryResult<ExportResult> export_records(const RepositoryContext& context, std::string_view kind_text,
                                              const std::optional<std::string>& start_text,
                                              const std::optional<std::string>& end_text) {
  // The arguments are checked in full before the database or the folder is touched.
  const auto kind = parse_export_kind(kind_text);
  if (!kind) return Unexpected(RepositoryError::validation("Choose a valid export type."));
  auto start = parse_optional_instant(start_text);
  if (!start) return Unexpected(std::move(start).error());
  auto end = parse_optional_instant(end_text);
  if (!end) return Unexpected(std::move(end).error());
  // Compared as instants, not as text: 2025-03-01T01:00:00+01:00 and 2025-03-01T00:00:00Z are
  // equal and so refused as a window.
  if (*start && *end && **end <= **start)
    return Unexpected(RepositoryError::validation("Export end date must be after its start date."));

  // The name carries the moment the export began; the run row the moment it was recorded.
  const std::string stem = fmt::format("tolvane-{}-{}", export_kind_name(*kind), now_unix_ms());
  auto table = read_export(context.database_file, *kind, *start, *end);
  if (!table) return Unexpected(std::move(table).error());
  auto written = write_export_file(context.exports_directory, stem, table->csv);
  if (!written) return Unexpected(std::move(written).error());
  // The name comes from the written file, not from stem, as it may have gained a suffix such as
  // -2.
  if (auto recorded =
          record_export_run(context.database_file, export_kind_name(*kind), written->file_name, table->row_count);
      !recorded)
    return Unexpected(std::move(recorded).error());
  return ExportResult{std::string(kind_text), std::move(written->path), table->row_count};
}

RepositoryResult<void> record_export_run(const std::filesystem::path& database_path, std::string_view kind,
                                         std::string_view file_name, std::uint64_t row_count) {
  // SQLite integers are signed 64-bit, so a count above 9223372036854775807 is refused before a
  // transaction is opened.
  auto rows = checked_integer<std::int64_t>(row_count);
  if (!rows) return Unexpected(std::move(rows).error());
  return write_in_transaction(database_path, [&](database::Connection& connection) -> RepositoryResult<void> {
    connection.prepare(kInsertExportRun).bind_all(kind, file_name, *rows, now_unix_ms()).run();
    return {};
  });
}

RepositoryResult<Json> handle_export_records(const RepositoryContext& context, const OperationArguments& arguments) {
  // The first argument that cannot be read decides the error; later ones are not looked at.
  auto kind = arguments.text(0);
  if (!kind) return Unexpected(std::move(kind).error());
  auto start = arguments.optional_text(1);
  if (!start) return Unexpected(std::move(start).error());
  auto end = arguments.optional_text(2);
  if (!end) return Unexpected(std::move(end).error());
  auto result = export_records(context, *kind, *start, *end);
  if (!result) return Unexpected(std::move(result).error());
  return Json(*result);
}

}  // namespace tolvane::repository
