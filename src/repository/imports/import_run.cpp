#include "repository/imports/import_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "backup/backup_history.h"
#include "repository/core/repository_connection.h"
#include "repository/core/validators.h"
#include "repository/imports/import_row_writers.h"
#include "repository/imports/import_search_upkeep.h"
#include "util/clock.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kInsertRun =
    "INSERT INTO import_runs(import_type,source_filename,source_sha256,status,mapping_json,source_row_count,"
    "imported_row_count,skipped_row_count,warning_count,error_count,backup_id,started_at,completed_at) "
    "VALUES (?1,?2,?3,'completed',?4,?5,?5,0,0,0,?6,?7,?7)";
constexpr std::string_view kInsertColumnMapping =
    "INSERT INTO import_column_mappings(import_run_id,source_column,target_field,confidence_basis_points,"
    "is_confirmed) VALUES (?1,?2,?3,?4,?5)";

constexpr std::size_t kSha256HexDigits = 64;

// The row writer of an import type, compared exactly; nullptr for any other text.
ImportRowWriter row_writer_for(std::string_view entity_type) {
  static constexpr std::array<std::pair<std::string_view, ImportRowWriter>, 6> kWriters = {{
      {"clients", import_client_row},
      {"pets", import_pet_row},
      {"services", import_service_row},
      {"staff", import_staff_row},
      {"appointments", import_appointment_row},
      {"grooming_history", import_grooming_history_row},
  }};
  for (const auto& [type, writer] : kWriters)
    if (type == entity_type) return writer;
  return nullptr;
}

bool is_sha256_hex(std::string_view text) {
  return text.size() == kSha256HexDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// The column list as stored in `mapping_json`: as received, untrimmed, null for what was not sent.
std::string mapping_json(const std::vector<ImportColumnMapping>& columns) {
  Json mappings = Json::array();
  for (const ImportColumnMapping& column : columns) {
    mappings.push_back(
        {{"sourceColumn", column.source_column},
         {"targetField", column.target_field ? Json(*column.target_field) : Json()},
         {"confidenceBasisPoints", column.confidence_basis_points ? Json(*column.confidence_basis_points) : Json()},
         {"confirmed", column.confirmed ? Json(*column.confirmed) : Json()}});
  }
  return mappings.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void insert_import_column_mappings(database::Connection& connection, std::int64_t run_id,
                                   const std::vector<ImportColumnMapping>& columns) {
  for (const ImportColumnMapping& column : columns) {
    std::optional<std::string_view> target_field;
    if (column.target_field) target_field = trim_white_space(*column.target_field);
    connection.prepare(kInsertColumnMapping)
        .bind_all(run_id, trim_white_space(column.source_column), target_field, column.confidence_basis_points,
                  column.confirmed.value_or(true))
        .run();
  }
}

// Writes every row in order; the first that fails stops the import, and the
// answer names its source row and its own sentence.
RepositoryResult<void> write_rows(database::Connection& connection, const ExecuteImportInput& input,
                                  ImportRowWriter writer) {
  for (const ImportRow& row : input.rows) {
    auto written = returning_repository_errors([&] { return writer(connection, row); });
    if (!written)
      return Unexpected(RepositoryError::conflict(fmt::format(
          "{} Row {}: {}", kImportRolledBackSentence, row.source_row, repository_error_user_message(written.error()))));
  }
  return {};
}

RepositoryResult<Json> run_import(database::Connection& connection, const ExecuteImportInput& input,
                                  ImportRowWriter writer) {
  auto search_upkeep = DeferredSearchUpkeep::begin(connection, input.entity_type);
  if (auto written = write_rows(connection, input, writer); !written) return Unexpected(std::move(written).error());
  search_upkeep.finish(connection);
  const std::int64_t now = now_unix_ms();
  // Only a backup that finished can bring the shop back if the import turns out wrong.
  if (!input.backup_history_id || !backup::is_completed_backup(connection, *input.backup_history_id))
    return Unexpected(RepositoryError::validation(std::string(kPreImportBackupSentence)));
  const std::size_t imported = input.rows.size();
  connection.prepare(kInsertRun)
      .bind_all(input.entity_type, trim_white_space(input.source_filename), lower_case(input.source_sha256),
                mapping_json(input.columns), imported, *input.backup_history_id, now)
      .run();
  const std::int64_t run_id = connection.last_insert_rowid();
  auto run_public_id = public_id_for_record(connection, "import_runs", run_id);
  if (!run_public_id) return Unexpected(std::move(run_public_id).error());
  insert_import_column_mappings(connection, run_id, input.columns);
  return Json{{"committed", true},
              {"runPublicId", *run_public_id},
              {"imported", imported},
              {"rejected", 0},
              {"ignored", 0},
              {"warnings", Json::array()},
              {"errors", Json::array()},
              {"message", fmt::format("Imported {} records safely.", imported)}};
}

}  // namespace

RepositoryResult<Json> execute_import(const std::filesystem::path& database_file, const ExecuteImportInput& input) {
  const ImportRowWriter writer = row_writer_for(input.entity_type);
  if (writer == nullptr) return Unexpected(RepositoryError::validation("Choose a valid import type."));
  if (auto named = required_text(input.source_filename, "Source filename"); !named) return Unexpected(named.error());
  if (!is_sha256_hex(input.source_sha256))
    return Unexpected(RepositoryError::validation("The source file fingerprint is invalid."));
  return write_in_transaction(database_file,
                              [&](database::Connection& connection) { return run_import(connection, input, writer); });
}

RepositoryResult<Json> handle_execute_import(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<ExecuteImportInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  return execute_import(context.database_file, *input);
}

}  // namespace tolvane::repository
