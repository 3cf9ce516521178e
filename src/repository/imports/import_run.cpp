#include "repository/imports/import_run.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <unordered_set>
#include <utility>

#include "backup/backup_history.h"
#include "database/live_data_gate.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/imports/import_cell_text.h"
#include "repository/imports/import_claim.h"
#include "repository/imports/import_earlier_rows.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_file_columns.h"
#include "repository/imports/import_held_clients.h"
#include "repository/imports/import_held_records.h"
#include "repository/imports/import_row_writers.h"
#include "repository/imports/import_search_upkeep.h"
#include "repository/imports/unstarted_import.h"
#include "util/clock.h"
#include "util/thread_priority.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kInsertRun =
    "INSERT INTO import_runs(import_type,source_filename,source_sha256,status,mapping_json,source_row_count,"
    "imported_row_count,skipped_row_count,warning_count,error_count,backup_id,started_at,completed_at) "
    "VALUES (?1,?2,?3,'completed',?4,?5,?9,?10,?8,0,?6,?7,?7)";
constexpr std::string_view kInsertRowIssue =
    "INSERT INTO import_row_issues(import_run_id,source_row_number,severity,code,message) VALUES (?1,?2,?3,?4,?5)";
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

constexpr std::string_view kPreviousImport =
    "SELECT completed_at,imported_row_count,source_filename FROM import_runs WHERE status='completed' "
    "AND lower(source_sha256)=?1 AND import_type=?2 ORDER BY completed_at DESC,id DESC LIMIT 1";
constexpr std::string_view kLastImport =
    "SELECT import_type,source_filename,imported_row_count,completed_at,status "
    "FROM import_runs ORDER BY id DESC LIMIT 1";

// The page cache of the import's connection, enlarged for the run
// (kImportRunCacheKibibytes) and put back after it (kept connections outlive
// the run; shrinking frees the pages once the commit has written them). Every
// page spilled to the WAL mid-run from the usual 32 MiB was written again at
// commit.
class BulkWriteCache {
 public:
  explicit BulkWriteCache(database::Connection& connection)
      : connection_(connection), kibibytes_before_(connection.query_int64("PRAGMA cache_size")) {
    // Taken only as pages are needed.
    connection_.exec(fmt::format("PRAGMA cache_size = -{}", kImportRunCacheKibibytes));
  }
  BulkWriteCache(const BulkWriteCache&) = delete;
  BulkWriteCache& operator=(const BulkWriteCache&) = delete;
  ~BulkWriteCache() {
    // Left as it is when this fails: the cache is only larger, and the run's answer stands.
    sqlite3_exec(connection_.handle(), fmt::format("PRAGMA cache_size = {}", kibibytes_before_).c_str(), nullptr,
                 nullptr, nullptr);
  }

 private:
  database::Connection& connection_;
  std::int64_t kibibytes_before_;
};

// "1 record", "2 records".
std::string counted_records(std::size_t count) { return fmt::format("{} record{}", count, count == 1 ? "" : "s"); }

// What a row of an import type may make that the shop already holds, and the
// words its sentences count them in.
struct HeldRecordKind {
  std::optional<HeldRecord> (*find)(database::Connection&, const ImportRow&, ImportEarlierRows&);
  std::string_view one;   // "client"
  std::string_view many;  // "clients"
};

// The kind of the import type, compared exactly; nullptr for a type whose rows
// the writers themselves refuse when the shop holds them (a service's name, a
// staff member's e-mail).
const HeldRecordKind* held_record_kind(std::string_view entity_type) {
  static constexpr std::array<std::pair<std::string_view, HeldRecordKind>, 4> kKinds = {{
      {"clients", {held_client, "client", "clients"}},
      {"pets", {held_pet, "pet", "pets"}},
      {"appointments", {held_visit, "appointment", "appointments"}},
      {"grooming_history", {held_grooming_record, "grooming record", "grooming records"}},
  }};
  for (const auto& [type, kind] : kKinds)
    if (type == entity_type) return &kind;
  return nullptr;
}

// What became of the rows of a run.
struct RowOutcomes {
  std::size_t imported = 0;
  std::size_t skipped = 0;                    // rows whose record the shop already holds, left out as the person chose
  Json warnings = Json::array();              // ImportRowIssue of every warning of a written row, in file order
  Json errors = Json::array();                // ImportRowIssue of every refused row, in file order
  Json held = Json::array();                  // {sourceRow, message, sameAsRow?} of every row whose record is held
  const HeldRecordKind* held_kind = nullptr;  // what the rows may name that the shop holds; none for its type
};

// " Skipped 2 clients the shop already holds." after a run's sentence, or nothing.
std::string skipped_sentence(const RowOutcomes& outcomes, std::string_view skipped_word) {
  if (outcomes.skipped == 0 || outcomes.held_kind == nullptr) return "";
  return fmt::format(" {} {} {} the shop already holds.", skipped_word, outcomes.skipped,
                     outcomes.skipped == 1 ? outcomes.held_kind->one : outcomes.held_kind->many);
}

Json row_issue(std::uint32_t source_row, std::string_view severity, std::string_view code, std::string message) {
  return {{"sourceRow", source_row}, {"severity", severity}, {"code", code}, {"message", std::move(message)}};
}

// The issues of a committed run kept with it; a source row 0 is kept as row 1.
void insert_import_row_issues(database::Connection& connection, std::int64_t run_id, const Json& issues) {
  for (const Json& issue : issues) {
    connection.prepare(kInsertRowIssue)
        .bind_all(run_id, std::max<std::int64_t>(issue.at("sourceRow").get<std::int64_t>(), 1),
                  issue.at("severity").get<std::string>(), issue.at("code").get<std::string>(),
                  issue.at("message").get<std::string>())
        .run();
  }
}

// One row handed to its writer; a row whose customer ID another row of the
// file carries too is refused before it is written.
RepositoryResult<void> write_row(database::Connection& connection, const ImportRow& row, ImportRowWriter writer,
                                 const std::optional<std::string>& repeated_id, ImportEarlierRows& earlier,
                                 ImportRowWarnings& warnings) {
  if (repeated_id) return Unexpected(RepositoryError::validation(*repeated_id));
  if (row.refusal) return Unexpected(RepositoryError::validation(*row.refusal));
  if (auto plain = check_import_cell_texts(row); !plain) return plain;
  return returning_repository_errors([&] { return writer(connection, row, earlier, warnings); });
}

// The same inside a savepoint of its own: a refused row's writes are undone
// and the rows after it are written on what the good rows before it left.
RepositoryResult<void> try_row(database::Connection& connection, const ImportRow& row, ImportRowWriter writer,
                               const std::optional<std::string>& repeated_id, ImportEarlierRows& earlier,
                               ImportRowWarnings& warnings) {
  connection.prepare("SAVEPOINT import_row").run();
  const std::int64_t changes_before = sqlite3_total_changes64(connection.handle());
  auto written = write_row(connection, row, writer, repeated_id, earlier, warnings);
  // A row refused before it changed a record has nothing to undo, and ROLLBACK
  // TO would load the schema again: the batch has dropped its search triggers.
  if (!written && sqlite3_total_changes64(connection.handle()) != changes_before)
    connection.prepare("ROLLBACK TO import_row").run();
  connection.prepare("RELEASE import_row").run();
  return written;
}

// The rows of a file in file order, each through the one writer of its
// import type, and what became of them. The real run stops at the first
// refused row, naming it; the dry run tries each row on its own, notes every
// refusal and goes on.
class FileRows {
 public:
  FileRows(database::Connection& connection, const ExecuteImportInput& input, ImportRowWriter writer, bool dry_run)
      : input_(input),
        writer_(writer),
        dry_run_(dry_run),
        repeated_ids_(input.entity_type == "clients" ? repeated_customer_ids(input.rows)
                                                     : std::vector<std::optional<std::string>>(input.rows.size())),
        earlier_(connection),
        held_rows_to_add_(input.held_rows_to_add.begin(), input.held_rows_to_add.end()) {
    outcomes_.held_kind = held_record_kind(input.entity_type);
  }

  [[nodiscard]] bool done() const { return next_ == input_.rows.size(); }
  [[nodiscard]] std::size_t rows_done() const { return next_; }

  // The next row, on `connection`; a conflict naming it when the real run
  // stops there.
  RepositoryResult<void> next(database::Connection& connection) {
    const std::size_t at = next_++;
    const ImportRow& row = input_.rows[at];
    // A client the shop holds by customer ID and added all the same is
    // refused by its writer: an ID belongs to one client.
    if (outcomes_.held_kind)
      if (auto held = outcomes_.held_kind->find(connection, row, earlier_)) {
        Json told = {{"sourceRow", row.source_row}, {"message", std::move(held->message)}};
        if (held->same_as_row != 0) told["sameAsRow"] = held->same_as_row;
        outcomes_.held.push_back(std::move(told));
        if (!adds_held_row(row.source_row)) {
          ++outcomes_.skipped;
          earlier_.drop_row();
          return {};
        }
      }
    ImportRowWarnings warnings;
    auto written = dry_run_ ? try_row(connection, row, writer_, repeated_ids_[at], earlier_, warnings)
                            : write_row(connection, row, writer_, repeated_ids_[at], earlier_, warnings);
    if (written) {
      earlier_.keep_row();
      ++outcomes_.imported;
      for (std::string& warning : warnings)
        outcomes_.warnings.push_back(row_issue(row.source_row, "warning", "row_warning", std::move(warning)));
      return {};
    }
    earlier_.drop_row();
    const std::string sentence = repository_error_user_message(written.error());
    if (!dry_run_)
      return Unexpected(
          RepositoryError::conflict(fmt::format("{} Row {}: {}", kImportRolledBackSentence, row.source_row, sentence)));
    outcomes_.errors.push_back(row_issue(row.source_row, "error", "row_failed", sentence));
    return {};
  }

  [[nodiscard]] RowOutcomes take_outcomes() { return std::move(outcomes_); }

 private:
  // Whether a row whose record the shop holds is written: all of them, or the ones chosen one by one.
  [[nodiscard]] bool adds_held_row(std::uint32_t source_row) const {
    return input_.existing_records == "add" || held_rows_to_add_.contains(source_row);
  }

  const ExecuteImportInput& input_;
  ImportRowWriter writer_;
  bool dry_run_;
  std::vector<std::optional<std::string>> repeated_ids_;
  ImportEarlierRows earlier_;
  std::unordered_set<std::uint32_t> held_rows_to_add_;
  std::size_t next_ = 0;
  RowOutcomes outcomes_;
};

// The latest committed run of the same file (fingerprint compared in lower
// case) and import type, as {completedAt, importedRowCount, sourceFilename}, or null.
RepositoryResult<Json> previous_import(database::Connection& connection, const ExecuteImportInput& input) {
  auto run = connection.prepare(kPreviousImport);
  run.bind_all(lower_case(input.source_sha256), input.entity_type);
  if (!run.step()) return Json();
  auto completed_at = format_rfc3339_ms(run.column_int64(0));
  if (!completed_at) return Unexpected(std::move(completed_at).error());
  return Json{{"completedAt", *completed_at},
              {"importedRowCount", run.column_int64(1)},
              {"sourceFilename", run.column_text(2)}};
}

Json dry_run_answer(RowOutcomes outcomes, Json previous) {
  const std::size_t rejected = outcomes.errors.size();
  std::string message = fmt::format("{} would be imported", counted_records(outcomes.imported));
  message += rejected == 0 ? "." : fmt::format(" and {} would be refused.", counted_records(rejected));
  message += skipped_sentence(outcomes, "Would skip");
  return Json{{"committed", false},
              {"dryRun", true},
              {"runPublicId", nullptr},
              {"imported", outcomes.imported},
              {"rejected", rejected},
              {"ignored", outcomes.skipped},
              {"warnings", std::move(outcomes.warnings)},
              {"errors", std::move(outcomes.errors)},
              {"heldRecords", std::move(outcomes.held)},
              {"message", std::move(message)},
              {"previousImport", std::move(previous)}};
}

// How long the dry run holds the shop's write lock at a stretch, at most.
constexpr std::chrono::milliseconds kDryRunBatch{20};
// How long a batch waits for the desk's changes under way; past it the batch
// begins anyway, and SQLite's busy timeout settles which goes first.
constexpr std::chrono::milliseconds kDeskChangePatience{5'000};

// The dry run on the shop itself, a batch of rows at a time: each batch in a
// transaction of its own, rolled back as it ends, so that the shop's write
// lock is held for kDryRunBatch and the row under way at most, and a change
// the desk starts meanwhile is let in after that row. What later rows check against
// from earlier batches is kept in FileRows (import_earlier_rows.h). Nothing
// is committed, so no other connection sees a change.
RepositoryResult<Json> check_rows(const std::filesystem::path& database_file, const ExecuteImportInput& input,
                                  ImportRowWriter writer, const DryRunProgress& progress) {
  auto connection = open_repository_connection(database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  return returning_repository_errors([&]() -> RepositoryResult<Json> {
    auto previous = previous_import(*connection, input);
    if (!previous) return Unexpected(std::move(previous).error());
    auto& gate = database::LiveDataGate::instance();
    FileRows rows(*connection, input, writer, true);
    while (!rows.done()) {
      (void)gate.wait_for_writes(database_file, kDeskChangePatience);
      auto pass = begin_live_data_change(database_file);
      if (!pass) return Unexpected(std::move(pass).error());
      const database::Transaction batch(*connection);  // never committed
      // The rows' search documents would be thrown away with them: the
      // triggers that write them are dropped inside the batch, and come back
      // with its rollback.
      (void)DeferredSearchUpkeep::begin(*connection, input.entity_type);
      const auto started = std::chrono::steady_clock::now();
      bool began_batch = true;
      do {
        (void)rows.next(*connection);
        if (progress) progress(*connection, rows.rows_done(), began_batch);
        began_batch = false;
      } while (!rows.done() && std::chrono::steady_clock::now() - started < kDryRunBatch && !gate.other_writes(*pass));
    }
    return dry_run_answer(rows.take_outcomes(), std::move(*previous));
  });
}

RepositoryResult<Json> run_import(database::Connection& connection, const ExecuteImportInput& input,
                                  ImportRowWriter writer) {
  const BulkWriteCache cache(connection);
  auto previous = previous_import(connection, input);
  if (!previous) return Unexpected(std::move(previous).error());
  auto search_upkeep = DeferredSearchUpkeep::begin(connection, input.entity_type);
  FileRows rows(connection, input, writer, false);
  while (!rows.done())
    if (auto written = rows.next(connection); !written) return Unexpected(std::move(written).error());
  RowOutcomes outcomes = rows.take_outcomes();
  search_upkeep.finish(connection);
  const std::int64_t now = now_unix_ms();
  // Only a backup that finished can bring the shop back if the import turns out wrong.
  if (!input.backup_history_id || !backup::is_completed_backup(connection, *input.backup_history_id))
    return Unexpected(RepositoryError::validation(std::string(kPreImportBackupSentence)));
  const std::size_t imported = outcomes.imported;
  Json warnings = std::move(outcomes.warnings);
  connection.prepare(kInsertRun)
      .bind_all(input.entity_type, trim_white_space(input.source_filename), lower_case(input.source_sha256),
                mapping_json(input.columns), input.rows.size(), *input.backup_history_id, now, warnings.size(),
                imported, outcomes.skipped)
      .run();
  const std::int64_t run_id = connection.last_insert_rowid();
  auto run_public_id = public_id_for_record(connection, "import_runs", run_id);
  if (!run_public_id) return Unexpected(std::move(run_public_id).error());
  insert_import_column_mappings(connection, run_id, input.columns);
  insert_import_row_issues(connection, run_id, warnings);
  return Json{{"committed", true},
              {"dryRun", false},
              {"runPublicId", *run_public_id},
              {"imported", imported},
              {"rejected", 0},
              {"ignored", outcomes.skipped},
              {"warnings", std::move(warnings)},
              {"errors", Json::array()},
              {"heldRecords", std::move(outcomes.held)},
              {"message",
               fmt::format("Imported {} safely.{}", counted_records(imported), skipped_sentence(outcomes, "Skipped"))},
              {"previousImport", std::move(*previous)}};
}

// An import left unstarted is newer than any run: its backup was made after
// the last run ended, or a run would have taken the note away.
Json unstarted_import_answer(const UnstartedImport& import) {
  return Json{{"importType", nullptr}, {"sourceFilename", import.source_filename},
              {"importedRowCount", 0}, {"completedAt", nullptr},
              {"status", "not_run"},   {"backupCreatedAt", *format_rfc3339_ms(import.backup_created_at_unix_ms)}};
}

RepositoryResult<Json> last_import(database::Connection& connection) {
  auto run = connection.prepare(kLastImport);
  if (!run.step()) return Json();
  auto completed_at = format_optional_rfc3339_ms(run.column_optional_int64(3));
  if (!completed_at) return Unexpected(std::move(completed_at).error());
  return Json{{"importType", run.column_text(0)},
              {"sourceFilename", run.column_text(1)},
              {"importedRowCount", run.column_int64(2)},
              {"completedAt", *completed_at ? Json(**completed_at) : Json()},
              {"status", run.column_text(4)},
              {"backupCreatedAt", nullptr}};
}

}  // namespace

RepositoryResult<Json> execute_import(const std::filesystem::path& database_file, const ExecuteImportInput& input) {
  return execute_import(database_file, input, {});
}

RepositoryResult<Json> execute_import(const std::filesystem::path& database_file, const ExecuteImportInput& input,
                                      const DryRunProgress& progress) {
  const UnstartedImportSettled settled(database_file, !input.dry_run);
  const ImportRowWriter writer = row_writer_for(input.entity_type);
  if (writer == nullptr) return Unexpected(RepositoryError::validation("Choose a valid import type."));
  if (auto named = required_text(input.source_filename, "Source filename"); !named) return Unexpected(named.error());
  if (!is_sha256_hex(input.source_sha256))
    return Unexpected(RepositoryError::validation("The source file fingerprint is invalid."));
  if (input.existing_records != "skip" && input.existing_records != "add")
    return Unexpected(RepositoryError::validation(std::string(kExistingRecordsChoiceSentence)));
  const auto claim = ImportClaim::take(database_file);
  if (!claim) return Unexpected(RepositoryError::invalid_state(std::string(kImportRunningSentence)));
  // The check of a whole file is long work: it leaves the desk its keys.
  if (input.dry_run) return run_beside_the_desk([&] { return check_rows(database_file, input, writer, progress); });
  return write_in_transaction(database_file,
                              [&](database::Connection& connection) { return run_import(connection, input, writer); });
}

RepositoryResult<Json> handle_execute_import(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<ExecuteImportInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  read_file_columns(*input);
  return execute_import(context.database_file, *input);
}

RepositoryResult<Json> handle_get_last_import(const RepositoryContext& context, const OperationArguments&) {
  if (const auto unstarted = unstarted_import(context.database_file)) return unstarted_import_answer(*unstarted);
  auto connection = open_repository_connection(context.database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  return returning_repository_errors([&] { return last_import(*connection); });
}

RepositoryResult<Json> handle_dismiss_unstarted_import(const RepositoryContext& context, const OperationArguments&) {
  if (forget_unstarted_import(context.database_file))
    return Unexpected(RepositoryError::invalid_state(std::string(kUnstartedImportKeptSentence)));
  return Json();
}

}  // namespace tolvane::repository
