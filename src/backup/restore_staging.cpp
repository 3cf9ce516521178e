/*
 * Fills a staging folder from an archive and checks the result against the manifest and the staged
 * database. Extraction spreads the manifest's files over worker threads, which share the staged
 * paths, a stop flag and one failure slot per file; each file is hashed as it is written and
 * synced before it counts as done. The attachment check reads the rows of the staged database, and
 * the checkpoint folds its log into the main file, so both need a finished extraction.
 */
#include "backup/restore_staging.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "backup/archive_verification.h"
#include "backup/portable_path.h"
#include "backup/settings_snapshot.h"
#include "backup/sync_flush_pieces.h"
#include "database/connection.h"
#include "util/file_descriptor.h"
#include "util/private_files.h"

namespace tolvane::backup {
namespace {

// An entry this large is worth inflating in pieces side by side.
constexpr std::uint64_t kEntryWorthPieces = 16 * 1024 * 1024;

// Writes all of `bytes` to `file`.
std::error_code write_all(int file, std::span<const std::byte> bytes) {
  // write() may take only part of the block: of 65536 bytes it may accept 40000, and the loop then
  // offers the remaining 25536.
  while (!bytes.empty()) {
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_system_error();
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

// The entry at `index` inflated in pieces side by side through `write`
// (sync_flush_pieces.h), with its size and digest; nothing when it cannot be
// had so. Nothing is written that does not continue what the stream, read
// from its start, has proven so far; the size and CRC-32 of the central
// directory are held against the whole.
BackupResult<std::optional<Digest>> extract_in_pieces(const ZipReader& archive, std::uint64_t index,
                                                      const ZipEntryInfo& entry, unsigned threads,
                                                      const BlockSink& write) {
  // An empty result, here and below, means "read it from start to end instead", while an error
  // ends the extraction of this file.
  auto stored = archive.open_stored_bytes(index);
  if (!stored) return std::nullopt;
  auto inflated = inflate_sync_flushed_stream([&stored](std::span<std::byte> buffer) { return stored->read(buffer); },
                                              threads, entry.size, write);
  if (!inflated) return Unexpected(std::move(inflated).error());
  // All three must hold: no bytes left unproven, the full size reached, and the CRC-32 of the
  // central directory matched. Otherwise the caller discards what was written.
  if (!inflated->untrusted.empty() || inflated->digest.size != entry.size || inflated->crc32 != entry.crc32)
    return std::nullopt;
  return std::move(inflated->digest);
}

// Extracts the files of `indices` (positions in the manifest) with a reader of
// its own; stops at the first failure of any worker.
void extract_share(const std::filesystem::path& archive_path, const BackupManifest& manifest,
                   const StagedPayload& staged, std::span<const std::size_t> indices, unsigned threads,
                   std::vector<std::optional<BackupError>>& failures, std::atomic<bool>& stop,
                   const BytesWritten& on_bytes_written) {
  // The failure is stored before `stop` is raised. Each index belongs to one worker, so the slots
  // need no lock.
  const auto fail = [&](std::size_t index, BackupError error) {
    failures[index] = std::move(error);
    stop = true;
  };
  auto archive = ZipReader::open(archive_path);
  if (!archive) {
    // A reader that does not open concerns no particular file, so its error is put on the first
    // file of this share. An empty share has no slot to use and nothing to extract.
    if (!indices.empty()) fail(indices.front(), std::move(archive).error());
    return;
  }
  for (const std::size_t index : indices) {
    // The flag is looked at between files only, so a file already being extracted runs to its end
    // after another worker has failed.
    if (stop) return;
    const BackupFileManifest& file = manifest.files[index];
    auto target = stage_target_path(file, staged.database, staged.attachments);
    if (!target) return fail(index, std::move(target).error());
    if (auto extracted = extract_zip_entry_to_file(*archive, file, *target, threads, on_bytes_written); !extracted)
      return fail(index, std::move(extracted).error());
  }
}

BackupResult<void> remove_staged_sidecar(const std::filesystem::path& database, std::string_view suffix) {
  std::filesystem::path sidecar = database;
  sidecar += std::string(suffix);
  struct stat metadata {};
  if (::lstat(sidecar.c_str(), &metadata) != 0) return {};
  // Data left in the log after the checkpoint means that pages may not have reached the main file,
  // and deleting the log would lose them. The "-shm" file is only an index rebuilt from the log,
  // so its size does not matter.
  if (suffix == "-wal" && metadata.st_size > 0)
    return backup_failure(BackupErrorKind::InvalidArchive, "staged database retained uncheckpointed WAL data");
  if (::unlink(sidecar.c_str()) != 0) return io_failure("removing staged SQLite sidecar", sidecar, last_system_error());
  return {};
}

}  // namespace

BackupResult<std::filesystem::path> stage_target_path(const BackupFileManifest& file,
                                                      const std::filesystem::path& staged_database,
                                                      const std::filesystem::path& staged_attachments) {
  // The database and the settings go to fixed names whatever path the manifest gives them; only
  // attachments take their place from their path.
  switch (file.role) {
    case BackupFileRole::database:
      return staged_database;
    case BackupFileRole::restoration_settings:
      return staged_database.parent_path() / kStagedSettingsName;
    case BackupFileRole::attachment:
      break;
  }
  if (!file.path.starts_with(kAttachmentsPrefix)) return backup_failure(BackupErrorKind::UnsafePath, file.path);
  // The prefix is cut off first, so "attachments/2024/a.png" is validated as "2024/a.png" and
  // lands at that path below the staged attachments folder.
  auto below = validate_portable_relative_path(std::string_view(file.path).substr(kAttachmentsPrefix.size()));
  if (!below) return Unexpected(std::move(below).error());
  return staged_attachments / *below;
}

BackupResult<void> extract_zip_entry_to_file(const ZipReader& archive, const BackupFileManifest& file,
                                             const std::filesystem::path& target, unsigned threads,
                                             const BytesWritten& on_bytes_written) {
  // Attachments may lie in nested folders, which are created as their files arrive.
  if (const std::error_code created = create_private_directories(target.parent_path()))
    return io_failure("creating restore payload directory", target.parent_path(), created);
  auto index = archive.locate(file.path);
  if (!index) return Unexpected(std::move(index).error());
  auto entry = archive.entry(*index);
  if (!entry) return Unexpected(std::move(entry).error());
  // Compares the two declared sizes before the target file is created, so a disagreement costs no
  // inflating.
  if (entry->size != file.size_bytes)
    return backup_failure(BackupErrorKind::InvalidArchive, fmt::format("declared size differs for {}", file.path));

  // O_EXCL refuses an existing file, so two manifest entries leading to the same target, such as
  // two with the database role, fail here and do not overwrite each other.
  FileDescriptor output(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!output.valid()) return io_failure("creating staged restore file", target, last_system_error());
  std::uint64_t written = 0;
  std::uint64_t told = 0;  // never told twice, when the entry is written again
  const BlockSink write = [&](std::span<const std::byte> block) -> BackupResult<void> {
    if (const std::error_code error = write_all(output.get(), block))
      return io_failure("writing backup payload", file.path, error);
    written += block.size();
    // Reports only progress beyond the highest point told so far. If the pieces wrote 300 bytes
    // and the entry is then read again in blocks of 200, the first block tells nothing and the
    // second, reaching 400, tells 100.
    if (on_bytes_written && written > told) on_bytes_written(written - std::exchange(told, written));
    return {};
  };
  std::optional<Digest> digest;
  // An entry of exactly 16 MiB (16777216 bytes) already qualifies; a smaller one, one stored
  // without compression, or a single thread goes straight to the sequential reading.
  if (entry->deflated && entry->size >= kEntryWorthPieces && threads > 1) {
    auto in_pieces = extract_in_pieces(archive, *index, *entry, threads, write);
    if (!in_pieces) return Unexpected(std::move(in_pieces).error());
    digest = std::move(*in_pieces);
    // A piece that did not prove itself may be a marker that was only data,
    // blocks that refer back, or damage: reading the entry from start to end
    // tells them apart, and gives its bytes or its failure as it always has.
    // What the pieces wrote is a proven beginning, dropped so that one
    // reading gives the whole.
    if (!digest) {
      // Truncating does not move the write position, so without the seek the second reading would
      // start after a gap of zeros.
      if (::ftruncate(output.get(), 0) != 0 || ::lseek(output.get(), 0, SEEK_SET) != 0)
        return io_failure("writing backup payload", file.path, last_system_error());
      // Only `written` starts again; `told` keeps its value so that the progress already reported
      // is not repeated.
      written = 0;
    }
  }
  if (!digest) {
    auto streamed = stream_zip_entry(archive, *index, file.path, file.size_bytes, write);
    if (!streamed) return Unexpected(std::move(streamed).error());
    digest = std::move(*streamed);
  }
  // Both ways of reading meet here, and the manifest's digest has the last word: the CRC-32
  // checked for the pieces does not replace the SHA-256.
  if (digest->size != file.size_bytes || digest->sha256 != file.sha256)
    return backup_failure(BackupErrorKind::ChecksumMismatch, file.path);
  // The data must be on stable storage before success is returned, and the close is checked as
  // well because it can still report a write error.
  if (::fsync(output.get()) != 0) return io_failure("synchronizing staged restore file", target, last_system_error());
  if (const int closed = output.close(); closed != 0)
    return io_failure("synchronizing staged restore file", target, std::error_code(closed, std::system_category()));
  return {};
}

BackupResult<StagedPayload> extract_staged_payload(const std::filesystem::path& archive_path,
                                                   const BackupManifest& manifest,
                                                   const std::filesystem::path& data_directory, unsigned threads,
                                                   const BytesWritten& on_bytes_written) {
  auto folder = TemporaryFolder::create(data_directory, kRestoreStagingPrefix);
  if (!folder) return io_failure("creating restore staging directory", data_directory, folder.error());
  // Both paths are built before the folder object is moved into the result, since its path may not
  // be read after the move.
  const std::filesystem::path database = folder->path() / kDatabaseFilename;
  const std::filesystem::path attachments = folder->path() / "attachments";
  StagedPayload staged{std::move(*folder), database, attachments};
  // Created even when the manifest lists no attachments, so a successful result has this folder in
  // every case.
  if (::mkdir(attachments.c_str(), kPrivateFolderMode) != 0)
    return io_failure("creating staged attachments directory", attachments, last_system_error());

  // Each worker takes every n-th file, so large and small ones spread out.
  const std::size_t workers = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(manifest.files.size(), 1));
  std::vector<std::vector<std::size_t>> shares(workers);
  // With 5 files and 2 workers the shares are 0, 2, 4 and 1, 3.
  for (std::size_t i = 0; i < manifest.files.size(); ++i) shares[i % workers].push_back(i);
  // Sized in full before the threads start, because growing the vector while workers write to it
  // would move the slots under them.
  std::vector<std::optional<BackupError>> failures(manifest.files.size());
  std::atomic<bool> stop{false};
  {
    // The threads join when this block ends, so the failures are read, and `staged` is returned,
    // only after no worker uses them.
    std::vector<std::jthread> pool;
    for (std::size_t w = 1; w < workers; ++w)
      pool.emplace_back([&, w] {
        extract_share(archive_path, manifest, staged, shares[w], threads, failures, stop, on_bytes_written);
      });
    // The calling thread works on the first share itself, so one worker fewer is started than
    // there are shares.
    extract_share(archive_path, manifest, staged, shares[0], threads, failures, stop, on_bytes_written);
  }
  // Of several failures, the one earliest in the manifest is returned, not the one that happened
  // first.
  for (auto& failure : failures)
    if (failure) return Unexpected(std::move(*failure));
  return staged;
}

BackupResult<AttachmentsAsFound> verify_staged_attachments(const std::filesystem::path& staged_database,
                                                           const BackupManifest& manifest,
                                                           const std::filesystem::path& staged_attachments) {
  // Keyed by the path as the database stores it, without the prefix: "attachments/ab/photo.jpg" is
  // found under "ab/photo.jpg". The keys and the two sets below are views into the manifest's
  // strings, so the manifest must outlive them.
  std::map<std::string_view, const BackupFileManifest*> archived;
  for (const BackupFileManifest& file : manifest.files)
    if (file.role == BackupFileRole::attachment && file.path.starts_with(kAttachmentsPrefix))
      archived[std::string_view(file.path).substr(kAttachmentsPrefix.size())] = &file;
  const std::set<std::string_view> missing_when_backed_up(manifest.missing_attachments.begin(),
                                                          manifest.missing_attachments.end());
  const std::set<std::string_view> changed_when_backed_up(manifest.changed_attachments.begin(),
                                                          manifest.changed_attachments.end());
  AttachmentsAsFound as_found;
  try {
    auto connection = database::open_plain_connection(staged_database, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
    // The order of the query is what puts both returned lists in relative_path order.
    auto rows = connection.prepare("SELECT relative_path, byte_size, sha256 FROM attachments ORDER BY relative_path");
    while (rows.step()) {
      std::string relative_path = rows.column_text(0);
      const auto found = archived.find(relative_path);
      if (found == archived.end()) {
        // A row without an archived file is tolerated only if the manifest admits that the file
        // was missing at backup time. It skips the remaining checks, as there is no staged file to
        // look at.
        if (!missing_when_backed_up.contains(relative_path))
          return backup_failure(BackupErrorKind::MissingAttachment, relative_path);
        as_found.missing.push_back(std::move(relative_path));
        continue;
      }
      const BackupFileManifest& file = *found->second;
      // The sign is tested before the cast, because -1 as an unsigned 64-bit number would become
      // 18446744073709551615.
      if (rows.column_int64(1) < 0 || static_cast<std::uint64_t>(rows.column_int64(1)) != file.size_bytes ||
          rows.column_text(2) != file.sha256) {
        if (!changed_when_backed_up.contains(relative_path))
          return backup_failure(BackupErrorKind::AttachmentMetadataMismatch, relative_path);
        // Copied, not moved, because the path is still needed for the checks below: a changed
        // attachment must have its staged file too.
        as_found.changed.push_back(relative_path);
      }
      // The path comes from the database, so it is validated before it is joined to the staging
      // folder.
      if (auto portable = validate_portable_relative_path(relative_path); !portable)
        return Unexpected(std::move(portable).error());
      struct stat metadata {};
      const std::filesystem::path staged = staged_attachments / relative_path;
      // lstat does not follow links, so a symbolic link or a folder in the file's place counts as
      // a missing attachment.
      if (::lstat(staged.c_str(), &metadata) != 0 || !S_ISREG(metadata.st_mode))
        return backup_failure(BackupErrorKind::MissingAttachment, relative_path);
    }
    return as_found;
  } catch (const database::SqliteError& error) {
    return Unexpected(sqlite_backup_error(error));
  }
}

BackupResult<void> checkpoint_staged_database(const std::filesystem::path& staged_database) {
  {
    // The inner block closes the connection before the side files are removed; SQLite must not
    // have them open at that point.
    auto connection = database::open_connection(staged_database);
    if (!connection) return backup_failure(BackupErrorKind::Database, connection.error().technical_text());
    try {
      // A checkpoint blocked by another user of the database reports this in its result row and
      // not as an error, so the log's size is examined afterwards.
      connection->exec("PRAGMA wal_checkpoint(TRUNCATE);");
    } catch (const database::SqliteError& error) {
      return Unexpected(sqlite_backup_error(error));
    }
  }
  // The log comes first: if it still holds data, the function ends with neither file deleted.
  for (const std::string_view suffix : {"-wal", "-shm"})
    if (auto removed = remove_staged_sidecar(staged_database, suffix); !removed) return removed;
  return {};
}

}  // namespace tolvane::backup
