#include "backup/restore_job.h"

#include <chrono>
#include <future>
#include <optional>
#include <system_error>

#include "backup/archive_verification.h"
#include "backup/attachment_notes.h"
#include "backup/backup_activity.h"
#include "backup/backup_history.h"
#include "backup/backup_writer.h"
#include "backup/database_inspection.h"
#include "backup/live_data_swap.h"
#include "backup/operation_lock.h"
#include "backup/payload_writer.h"
#include "backup/restore_mark.h"
#include "backup/restore_staging.h"
#include "backup/settings_snapshot_check.h"
#include "backup/unrecorded_archives.h"
#include "database/connection.h"
#include "database/live_data_gate.h"
#include "database/migrations.h"
#include "database/schema.h"
#include "database/shop_database_files.h"
#include "runtime/logging.h"
#include "util/json.h"
#include "util/text.h"
#include "util/utf8.h"

namespace tolvane::backup {
namespace {

// How long the restore waits for changes, then connections, under way to end.
constexpr std::chrono::seconds kGatePatience{30};

Unexpected<BackupError> database_failure(std::string text) {
  return backup_failure(BackupErrorKind::Database, std::move(text));
}

enum class ArchiveStep { verifying, extracting };

// A failure to read the picked archive back as it was written: it is cut
// short or its bytes changed since. While extracting, an entry that streams
// more bytes than the verified manifest declares is damage too.
bool is_damage(const BackupError& error, ArchiveStep step) {
  return error.kind == BackupErrorKind::Zip || error.kind == BackupErrorKind::ChecksumMismatch ||
         (error.kind == BackupErrorKind::Io && error.io_context == "reading backup payload") ||
         (error.kind == BackupErrorKind::EntryTooLarge && step == ArchiveStep::extracting);
}

// The failure of a step that reads the picked archive, marked when it is damage.
Unexpected<BackupError> archive_failure(BackupError error, const std::filesystem::path& archive_path,
                                        ArchiveStep step) {
  if (is_damage(error, step)) error.damaged_archive = archive_path;
  return Unexpected(std::move(error));
}

// The staged payload, examined and ready to go live, its database as it was
// checked, and the sentences naming the attachments it lacks and those it
// brings back as the backup found them.
struct CheckedPayload {
  StagedPayload staged;
  CheckedStagedDatabase database;
  std::string attachments_note;
};

// Steps 3 to 8.
BackupResult<CheckedPayload> stage_and_check(const std::filesystem::path& archive_path, const BackupManifest& manifest,
                                             const runtime::BackupPaths& paths) {
  std::uint64_t payload_bytes = 0;
  for (const BackupFileManifest& file : manifest.files) payload_bytes += file.size_bytes;
  report_restore_step(paths.data_directory, RestoreStep::reading_archive, payload_bytes);
  auto staged =
      extract_staged_payload(archive_path, manifest, paths.data_directory, default_compression_threads(),
                             [&paths](std::uint64_t bytes) { add_backup_bytes_done(paths.data_directory, bytes); });
  if (!staged) return archive_failure(std::move(staged).error(), archive_path, ArchiveStep::extracting);
  report_restore_step(paths.data_directory, RestoreStep::checking_restored_copy);
  // The archive is outside input: its schema must be exactly the one this
  // program builds, or a trigger or view of its own would run on live data.
  auto inspection = inspect_backup_database(staged->database, manifest.schema_version);
  if (!inspection) return Unexpected(std::move(inspection).error());
  if (inspection->application_id != manifest.sqlite_application_id)
    return backup_failure(BackupErrorKind::InvalidArchive, "manifest and database application identifiers differ");
  if (auto checked = check_restoration_settings(staged->database, manifest.files, staged->folder.path()); !checked)
    return Unexpected(std::move(checked).error());
  auto as_found = verify_staged_attachments(staged->database, manifest, staged->attachments);
  if (!as_found) return Unexpected(std::move(as_found).error());
  // Named before migration, from the rows as the backup recorded them.
  std::string note = attachments_note(staged->database, as_found->missing, as_found->changed, NoteFor::restore);
  // The inspection checked the file whole, its keys included; only a
  // generation applied since changes what it checked, and only then is the
  // file checked again.
  auto migrated =
      database::open_and_migrate_database(staged->database, database::ForeignKeyPass::after_a_migration_only);
  if (!migrated) return database_failure(migrated.error().technical_text());
  if (inspection->schema_version != database::kNewestSchemaVersion)
    if (auto verified = database::verify_database_integrity(staged->database); !verified)
      return database_failure(verified.error().technical_text());
  if (auto checkpointed = checkpoint_staged_database(staged->database); !checkpointed)
    return Unexpected(std::move(checkpointed).error());
  // Nothing writes to the file from here: these are the bytes that go live.
  auto checked_database = checked_staged_database(staged->database);
  if (!checked_database) return Unexpected(std::move(checked_database).error());
  return CheckedPayload{std::move(*staged), std::move(*checked_database), std::move(note)};
}

// Steps 10 and 11, with the live data gate held: the safety backup, then the swap.
BackupResult<BackupCreated> replace_live_data(const runtime::BackupPaths& paths, const CheckedPayload& checked,
                                              FileSystem& files) {
  auto& gate = database::LiveDataGate::instance();
  auto writes = gate.hold_writes(paths.database_file, kGatePatience);
  if (!writes) return database_failure("changes to the shop data did not finish; nothing was replaced");
  report_restore_step(paths.data_directory, RestoreStep::safety_backup);
  auto safety = write_backup_archive(paths, BackupKind::pre_restore);
  if (!safety) {
    // What failed is the backup of the current data, not the chosen archive.
    safety.error().in_safety_backup = true;
    return safety;
  }
  // The replaced attachments folder is deleted once the swap is done; what
  // the safety backup could not hold would be lost with it.
  if (!safety->left_out.empty()) {
    BackupError kept = BackupError::of(BackupErrorKind::UnsafePath, left_out_attachments_note(safety->left_out));
    kept.in_safety_backup = true;
    kept.left_out_of_safety_backup = true;
    return Unexpected(std::move(kept));
  }
  report_restore_step(paths.data_directory, RestoreStep::swapping);
  auto connections = gate.hold_connections(paths.database_file, kGatePatience);
  if (!connections) return database_failure("the shop database stayed in use; nothing was replaced");
  if (auto swapped = swap_in_restored_data(paths, checked.database, checked.staged.attachments, files); !swapped)
    return Unexpected(std::move(swapped).error());
  return safety;
}

// The whole file's digest of the picked archive, taken while the restore reads
// its entries, when the archive lies in the backups folder: the restored
// history predates it and lists it afterwards (unrecorded_archives.h).
std::future<BackupResult<Digest>> digest_while_restoring(const runtime::BackupPaths& paths,
                                                         const std::filesystem::path& archive_path) {
  std::error_code error;
  if (!std::filesystem::equivalent(archive_path.parent_path(), paths.backup_directory, error)) return {};
  return std::async(std::launch::async, [archive_path] {
    return sha256_of_file(archive_path, kNoLimit, path_text(archive_path), "opening file for checksum");
  });
}

std::string restore_metadata_json(const std::filesystem::path& archive_path, const BackupManifest& restored,
                                  const BackupManifest& safety) {
  const std::string name = archive_path.filename().native();
  Json source_filename = name.empty() || !is_well_formed_utf8(name) ? Json(nullptr) : Json(name);
  return Json{{"archive_id", restored.archive_id},
              {"safety_archive_id", safety.archive_id},
              {"source_filename", std::move(source_filename)}}
      .dump();
}

}  // namespace

database::DatabaseResult<void> record_restore_audit(const std::filesystem::path& database_file,
                                                    std::string_view archive_id, std::string_view metadata_json) {
  auto connection = database::open_connection(database_file);
  if (!connection) return Unexpected(connection.error());
  return database::returning_sqlite_errors([&]() -> database::DatabaseResult<void> {
    database::Transaction transaction(*connection);
    connection
        ->prepare(
            "INSERT INTO audit_log (action, entity_type, entity_public_id, summary, metadata_json) "
            "VALUES ('backup.restored', 'backup', ?1, 'Tolvane backup restored', ?2)")
        .bind_all(archive_id, metadata_json)
        .run();
    transaction.commit();
    return {};
  });
}

BackupResult<RestoreOutcome> restore_backup_archive(const runtime::BackupPaths& paths,
                                                    const std::filesystem::path& archive_path, FileSystem& files) {
  if (database::ShopDatabaseFiles(paths.database_file).include(archive_path))
    return backup_failure(BackupErrorKind::ShopDatabaseFile, path_text(archive_path));
  auto lock = acquire_backup_operation_lock(paths.data_directory);
  if (!lock) return Unexpected(std::move(lock).error());
  // Before anything else, so that a restore the process does not live to end
  // is told at the next start, however early it stopped.
  auto mark = RestoreMark::leave(paths.data_directory);
  if (!mark) return Unexpected(std::move(mark).error());
  report_restore_step(paths.data_directory, RestoreStep::reading_archive);
  auto file_digest = digest_while_restoring(paths, archive_path);
  BackupManifest manifest;
  {
    auto verified = open_verified_backup_archive(archive_path);
    if (!verified) return archive_failure(std::move(verified).error(), archive_path, ArchiveStep::verifying);
    manifest = std::move(verified->manifest);
  }
  auto checked = stage_and_check(archive_path, manifest, paths);
  if (!checked) return Unexpected(std::move(checked).error());
  // Every check of proving it whole has passed: its structure, and each
  // entry's size and digest as it was unpacked.
  std::optional<ArchiveProvenWhole> proven_whole;
  if (file_digest.valid())
    if (auto digest = file_digest.get())
      proven_whole = ArchiveProvenWhole{archive_path, ProvenArchive{manifest, std::move(*digest)}};
  auto safety = replace_live_data(paths, *checked, files);
  if (!safety) return Unexpected(std::move(safety).error());

  // The restore has succeeded; what follows only records it.
  safety->history_id.reset();
  if (auto history_id = record_completed_backup(paths.database_file, *safety)) safety->history_id = *history_id;
  const bool audited = static_cast<bool>(record_restore_audit(
      paths.database_file, manifest.archive_id, restore_metadata_json(archive_path, manifest, safety->manifest)));
  const bool history_recorded = safety->history_id.has_value() && audited;
  // The restored history predates the archives made since its own, the
  // restored one among them: list them so the shop sees them and retention
  // reaches them.
  if (auto listed = list_unrecorded_archives(paths, proven_whole); !listed)
    runtime::log_for("tolvane_lib::runtime")
        ->warn("the backup history after the restore may lack archives: {}", listed.error().technical_text());
  return RestoreOutcome{archive_path, std::move(manifest), std::move(*safety), history_recorded,
                        std::move(checked->attachments_note)};
}

}  // namespace tolvane::backup
