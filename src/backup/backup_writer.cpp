#include "backup/backup_writer.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "backup/archive_verification.h"
#include "backup/attachment_collection.h"
#include "backup/attachment_notes.h"
#include "backup/backup_activity.h"
#include "backup/backup_clock.h"
#include "backup/backup_history.h"
#include "backup/backup_retention.h"
#include "backup/database_inspection.h"
#include "backup/digest.h"
#include "backup/operation_lock.h"
#include "backup/settings_snapshot.h"
#include "backup/temporary_path.h"
#include "backup/whole_archive_check.h"
#include "backup/zip_writer.h"
#include "database/connection.h"
#include "runtime/logging.h"
#include "util/private_files.h"
#include "util/sha256.h"
#include "util/text.h"

namespace tolvane::backup {
namespace {

constexpr std::size_t kMostAttachmentFiles = 100'001;
constexpr std::chrono::milliseconds kBusyPause{10};
// How often the copy may find the source busy before the backup fails: about 30 s.
constexpr int kMostBusyAttempts = 3000;
constexpr int kMostNameCounters = 9999;

Unexpected<BackupError> sqlite_failure(const database::SqliteError& error) {
  return Unexpected(sqlite_backup_error(error));
}

// The database snapshot and what it says the archive holds.
struct Snapshot {
  std::filesystem::path file;
  ExpectedAttachments attachments;
  RestorationSettingsSnapshot settings;
};

// The snapshot's integrity and foreign-key check, the slowest step of a large
// shop's backup: it runs while the payload is compressed.
using PendingInspection = std::future<BackupResult<database::DatabaseInspection>>;

BackupResult<void> copy_live_database(const std::filesystem::path& live, const std::filesystem::path& snapshot) {
  auto source = database::open_connection(live);
  if (!source) return backup_failure(BackupErrorKind::Database, source.error().technical_text());
  try {
    auto destination =
        database::open_plain_connection(snapshot, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
    // A scratch file in the staging folder: the archive it goes into is what
    // is synced, so waiting for the disk here would only slow the backup.
    destination.exec("PRAGMA synchronous = OFF");
    copy_database_snapshot(*source, destination);
    destination.exec("PRAGMA journal_mode = DELETE");
    destination.exec("PRAGMA optimize;");
  } catch (const database::SqliteError& error) {
    return sqlite_failure(error);
  }
  return {};
}

// What the snapshot records about the attachments and the settings.
BackupResult<void> read_snapshot_records(Snapshot& snapshot) {
  try {
    auto connection = database::open_plain_connection(snapshot.file, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
    auto rows = connection.prepare("SELECT relative_path, byte_size, sha256 FROM attachments ORDER BY relative_path");
    while (rows.step()) {
      const std::int64_t size = rows.column_int64(1);
      if (size < 0)
        return backup_failure(BackupErrorKind::Sqlite,
                              fmt::format("attachment {} has the negative size {}", rows.column_text(0), size));
      snapshot.attachments[rows.column_text(0)] =
          ExpectedContent{static_cast<std::uint64_t>(size), rows.column_text(2)};
    }
    auto settings = read_restoration_settings_snapshot(connection);
    if (!settings) return Unexpected(std::move(settings).error());
    snapshot.settings = std::move(*settings);
    return {};
  } catch (const database::SqliteError& error) {
    return sqlite_failure(error);
  }
}

// The bytes the payload files hold, for telling how far packing is; a file
// that cannot be measured counts as empty here and fails when it is packed.
std::uint64_t payload_bytes(const Snapshot& snapshot, const std::vector<BackupAttachment>& attachments) {
  std::error_code ignored;
  std::uint64_t total = std::filesystem::file_size(snapshot.file, ignored);
  if (ignored) total = 0;
  for (const BackupAttachment& attachment : attachments) {
    const std::uintmax_t size = std::filesystem::file_size(attachment.source_path, ignored);
    if (!ignored) total += size;
  }
  return total;
}

// The staged archive file, deleted unless it was published.
class StagedArchive {
 public:
  explicit StagedArchive(NewFile file) : file_(std::move(file)) {}
  StagedArchive(const StagedArchive&) = delete;
  StagedArchive& operator=(const StagedArchive&) = delete;
  ~StagedArchive() {
    if (!published_) ::unlink(file_.path.c_str());
  }
  int fd() const { return file_.file.get(); }
  const std::filesystem::path& path() const { return file_.path; }

  // Renames the staged file to `target`, which must not exist, and makes the
  // new name durable.
  BackupResult<void> publish(const std::filesystem::path& target) {
    if (::renameat2(AT_FDCWD, file_.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
      return io_failure("publishing completed backup archive", target, last_system_error());
    published_ = true;
    (void)file_.file.close();
    if (const std::error_code synced = sync_directory(target.parent_path())) {
      // Not durable under its name: it must not stay there as if it were.
      ::unlink(target.c_str());
      return io_failure("synchronizing backup directory", target.parent_path(), synced);
    }
    return {};
  }

 private:
  NewFile file_;
  bool published_ = false;
};

// Steps 6 to 21 of a backup, on a snapshot whose check is still under way;
// its verdict is awaited before the manifest is built.
BackupResult<BackupCreated> assemble_and_publish(const runtime::BackupPaths& paths, BackupKind kind, unsigned threads,
                                                 const std::filesystem::path& staging, Snapshot& snapshot,
                                                 PendingInspection& inspection) {
  if (auto read = read_snapshot_records(snapshot); !read) return Unexpected(std::move(read).error());
  auto collected = collect_backup_attachments(paths.attachments_directory, snapshot.attachments,
                                              database::ShopDatabaseFiles(paths.database_file));
  if (!collected) return Unexpected(std::move(collected).error());
  const std::vector<BackupAttachment>& attachments = collected->files;
  if (attachments.size() > kMostAttachmentFiles)
    return invalid_archive(fmt::format("backup contains too many files (maximum {})", kMostAttachmentFiles));
  auto created_at = now_unix_ms_system();
  if (!created_at) return Unexpected(std::move(created_at).error());

  auto new_file = create_new_file(paths.backup_directory, kUnpublishedArchivePrefix);
  if (!new_file) return io_failure("creating staged backup archive", paths.backup_directory, new_file.error());
  StagedArchive staged(std::move(*new_file));

  BackupManifest manifest;
  manifest.created_at_unix_ms = *created_at;
  manifest.kind = kind;
  manifest.missing_attachments = collected->missing;
  const std::uint64_t total_bytes = payload_bytes(snapshot, attachments);
  report_backup_progress(paths.data_directory, {kind, BackupStage::packing, 0, total_bytes});
  ZipWriter zip(staged.fd());
  std::vector<WrittenEntry> written;
  {
    PayloadWriter payload(zip, threads);
    payload.on_bytes_read([&paths](std::uint64_t bytes) { add_backup_bytes_done(paths.data_directory, bytes); });
    auto database = payload.add_file(kDatabaseEntry, snapshot.file, BackupFileRole::database);
    if (!database) return Unexpected(std::move(database).error());
    manifest.files.push_back(std::move(*database));

    auto settings = serialize_restoration_settings_json(snapshot.settings);
    if (!settings) return Unexpected(std::move(settings).error());
    if (auto added = payload.add_bytes(kSettingsEntry, *settings); !added) return Unexpected(std::move(added).error());
    manifest.files.push_back({std::string(kSettingsEntry), BackupFileRole::restoration_settings, settings->size(),
                              sha256_hex_of_bytes(*settings)});

    for (const BackupAttachment& attachment : attachments) {
      auto file = payload.add_file(std::string(kAttachmentsPrefix) + attachment.relative_path, attachment.source_path,
                                   BackupFileRole::attachment);
      if (!file) return Unexpected(std::move(file).error());
      // A file that is no longer what its row records (edited, or damaged on
      // the disk) is kept as found and named, never a reason to stop backing up.
      if (attachment.expected &&
          (attachment.expected->size_bytes != file->size_bytes || attachment.expected->sha256 != file->sha256))
        manifest.changed_attachments.push_back(attachment.relative_path);
      manifest.files.push_back(std::move(*file));
    }

    std::uint64_t total = 0;
    for (const auto& file : manifest.files) {
      if (total + file.size_bytes < total) return invalid_archive("backup size overflow");
      total += file.size_bytes;
    }
    if (total > kLargestPayloadBytes)
      return invalid_archive(fmt::format("backup payload exceeds the {} byte safety limit", kLargestPayloadBytes));

    report_backup_progress(paths.data_directory, {kind, BackupStage::checking_copy, total_bytes, total_bytes});
    auto checked = inspection.get();
    if (!checked) return Unexpected(std::move(checked).error());
    manifest.schema_version = checked->schema_version;
    manifest.sqlite_application_id = checked->application_id;
    manifest.archive_id =
        make_archive_id(manifest.files.front().sha256, manifest.created_at_unix_ms, ::getpid(), path_text(staging));
    auto manifest_json = serialize_backup_manifest_json(manifest);
    if (!manifest_json) return Unexpected(std::move(manifest_json).error());
    if (manifest_json->size() > kLargestManifestBytes)
      return invalid_archive("backup manifest exceeds the safety limit");
    if (auto added = payload.add_bytes(kManifestEntry, *manifest_json); !added)
      return Unexpected(std::move(added).error());
    if (auto added = payload.add_bytes(kManifestChecksumEntry, manifest_checksum_line(*manifest_json)); !added)
      return Unexpected(std::move(added).error());
    if (auto finished = payload.finish(); !finished) return Unexpected(std::move(finished).error());
    written = payload.written_entries();
  }
  if (auto finished = zip.finish(); !finished)
    return backup_failure(BackupErrorKind::Zip, "could not finish the archive: " + finished.error().message());
  if (::fsync(staged.fd()) != 0) return io_failure("synchronizing backup archive", staged.path(), last_system_error());

  report_backup_progress(paths.data_directory, {kind, BackupStage::checking, total_bytes, total_bytes});
  auto proven = prove_whole_archive(staged.path(), threads, written);
  if (!proven) return Unexpected(std::move(proven).error());

  auto target = choose_unique_backup_filename(paths.backup_directory, proven->manifest);
  if (!target) return Unexpected(std::move(target).error());
  if (auto published = staged.publish(*target); !published) return Unexpected(std::move(published).error());
  std::string note = attachments_note(snapshot.file, proven->manifest.missing_attachments,
                                      proven->manifest.changed_attachments, NoteFor::backup, collected->left_out);
  return BackupCreated{
      *target,         proven->file.sha256,           proven->file.size, std::nullopt, std::move(proven->manifest),
      std::move(note), std::move(collected->left_out)};
}

// Steps 2 to 22 of a backup: everything but the clock and the history.
BackupResult<BackupCreated> write_and_publish(const runtime::BackupPaths& paths, BackupKind kind, unsigned threads) {
  if (const std::error_code created_folder = create_private_directories(paths.backup_directory))
    return io_failure("creating backup directory", paths.backup_directory, created_folder);
  auto staging = TemporaryFolder::create(paths.backup_directory, kBackupStagingPrefix);
  if (!staging) return io_failure("creating backup staging directory", paths.backup_directory, staging.error());
  Snapshot snapshot{staging->path() / kDatabaseFilename, {}, {}};
  report_backup_progress(paths.data_directory, {kind, BackupStage::copying_database, 0, 0});
  if (auto copied = copy_live_database(paths.database_file, snapshot.file); !copied)
    return Unexpected(std::move(copied).error());

  PendingInspection inspection =
      std::async(std::launch::async, [&] { return inspect_backup_database(snapshot.file, std::nullopt); });
  auto created = assemble_and_publish(paths, kind, threads, staging->path(), snapshot, inspection);
  // The check comes first: when it fails, its error is the backup's, whatever
  // else failed while it ran.
  if (!created && inspection.valid()) {
    auto checked = inspection.get();
    if (!checked) return Unexpected(std::move(checked).error());
  }
  return created;
}

// Removes an archive that was published but could not be recorded, and
// makes its removal durable; a failure is logged, as nothing else can be done.
void withdraw_published_archive(const std::filesystem::path& archive) {
  const auto log = runtime::log_for("tolvane_lib::runtime");
  if (::unlink(archive.c_str()) != 0) {
    log->error("could not remove the unrecorded backup archive {}: {}", path_text(archive),
               last_system_error().message());
    return;
  }
  if (const std::error_code synced = sync_directory(archive.parent_path()))
    log->warn("the removal of the unrecorded backup archive {} may not be durable: {}", path_text(archive),
              synced.message());
}

}  // namespace

void copy_database_snapshot(database::Connection& source, database::Connection& destination) {
  sqlite3_backup* backup = sqlite3_backup_init(destination.handle(), "main", source.handle(), "main");
  if (backup == nullptr) throw destination.last_error();
  // One step of every page reads one snapshot of the WAL source from start to
  // end: commits of other connections meanwhile neither wait for it nor make
  // it start over. Busy means the snapshot could not be taken; nothing was copied.
  int step = SQLITE_BUSY;
  for (int attempt = 0; attempt < kMostBusyAttempts; ++attempt) {
    step = sqlite3_backup_step(backup, -1);
    if (step != SQLITE_BUSY && step != SQLITE_LOCKED) break;
    std::this_thread::sleep_for(kBusyPause);
  }
  if (step != SQLITE_DONE) {
    sqlite3_backup_finish(backup);
    if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
      throw database::SqliteError(step, "the shop database stayed busy while the backup waited to copy it");
    throw destination.last_error();
  }
  if (sqlite3_backup_finish(backup) != SQLITE_OK) throw destination.last_error();
}

BackupResult<std::filesystem::path> choose_unique_backup_filename(const std::filesystem::path& backups_directory,
                                                                  const BackupManifest& manifest) {
  const std::string stem = fmt::format("Tolvane-{}-{}", manifest.created_at_unix_ms, manifest.archive_id.substr(0, 8));
  for (int counter = 0; counter <= kMostNameCounters; ++counter) {
    const std::string name =
        counter == 0 ? fmt::format("{}.tolvane-backup", stem) : fmt::format("{}-{}.tolvane-backup", stem, counter);
    std::filesystem::path candidate = backups_directory / name;
    // Taken when its metadata can be read, whatever it is.
    struct stat metadata {};
    if (::lstat(candidate.c_str(), &metadata) != 0) return candidate;
  }
  return invalid_archive("could not choose a unique backup filename");
}

BackupResult<BackupCreated> write_backup_archive(const runtime::BackupPaths& paths, BackupKind kind,
                                                 unsigned compression_threads) {
  const auto started_at = now_unix_ms_system();
  if (!started_at) return Unexpected(started_at.error());
  auto created = write_and_publish(paths, kind, compression_threads);
  // The lock may stay held for more (a restore goes on after its safety backup).
  report_backup_progress(paths.data_directory, {});
  if (!created) {
    record_failed_backup(paths.database_file, kind, created.error().technical_text(), *started_at);
    return created;
  }
  auto history_id = record_completed_backup(paths.database_file, *created);
  if (!history_id) {
    // An archive the history does not list is one nobody sees and retention
    // never reaches; every later attempt would add another.
    withdraw_published_archive(created->path);
    return Unexpected(std::move(history_id).error());
  }
  created->history_id = *history_id;
  return created;
}

BackupResult<BackupCreated> run_backup_under_lock(const runtime::BackupPaths& paths, BackupKind kind,
                                                  platform::LockWait wait) {
  auto lock = acquire_backup_operation_lock(paths.data_directory, wait);
  if (!lock) return Unexpected(std::move(lock).error());
  auto created = write_backup_archive(paths, kind);
  if (created && !created->attachments_note.empty())
    runtime::log_for("tolvane_lib::runtime")
        ->warn("backup {} made: {}", path_text(created->path.filename()), created->attachments_note);
  if (created && kind == BackupKind::automatic) {
    if (auto pruned = prune_automatic_backups(paths, *created->history_id); !pruned)
      runtime::log_for("tolvane_lib::runtime")->warn("backup retention failed: {}", pruned.error().technical_text());
  }
  return created;
}

}  // namespace tolvane::backup
