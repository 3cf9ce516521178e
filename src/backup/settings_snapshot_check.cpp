/*
 * Proves a staged settings file in two stages: first against the size and SHA-256 its manifest
 * entry gives, then against a snapshot read afresh from the staged database. The file's bytes are
 * hashed and collected in one pass, and decoded only once the digest agrees. The database is
 * opened last, after the file has passed its own checks. The first failure ends the check and is
 * returned.
 */
#include "backup/settings_snapshot_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "backup/digest.h"
#include "backup/restore_staging.h"
#include "backup/settings_snapshot.h"
#include "database/connection.h"

namespace tolvane::backup {
namespace {

BackupResult<RestorationSettingsSnapshot> snapshot_staged_settings(const std::filesystem::path& staged_database) {
  try {
    // Read-only, so that the check cannot change the database it judges.
    auto connection = database::open_plain_connection(staged_database, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
    return read_restoration_settings_snapshot(connection);
  } catch (const database::SqliteError& error) {
    // The reader catches SqliteError for its own queries only; one thrown outside it, as by the
    // opening, is turned into the same kind of error here.
    return Unexpected(sqlite_backup_error(error));
  }
}

}  // namespace

BackupResult<void> check_restoration_settings(const std::filesystem::path& staged_database,
                                              std::span<const BackupFileManifest> files,
                                              const std::filesystem::path& staging_folder) {
  const auto entry = std::find_if(files.begin(), files.end(), [](const BackupFileManifest& file) {
    return file.role == BackupFileRole::restoration_settings;
  });
  if (entry == files.end()) return invalid_archive("settings snapshot is missing");
  const std::filesystem::path staged = staging_folder / kStagedSettingsName;

  // Read once: the bytes that were hashed are the bytes that are decoded.
  std::string bytes;
  // The callback sees each block as it is hashed and keeps a copy, with kLargestManifestBytes
  // passed as the limit for the read.
  auto digest = sha256_of_file(staged, kLargestManifestBytes, kSettingsEntry, "opening staged settings snapshot",
                               [&bytes](std::span<const std::byte> block) {
                                 bytes.append(reinterpret_cast<const char*>(block.data()), block.size());
                                 return BackupResult<void>();
                               });
  if (!digest) return Unexpected(std::move(digest).error());
  if (digest->sha256 != entry->sha256 || digest->size != entry->size_bytes)
    return backup_failure(BackupErrorKind::ChecksumMismatch, std::string(kSettingsEntry));

  auto archived = parse_restoration_settings(bytes);
  if (!archived) return Unexpected(std::move(archived).error());
  // Tested before the comparison, so that another version is reported as such and not as a
  // mismatch with the database.
  if (archived->snapshot_version != 1)
    return invalid_archive("unsupported settings snapshot version " + std::to_string(archived->snapshot_version));
  auto staged_snapshot = snapshot_staged_settings(staged_database);
  if (!staged_snapshot) return Unexpected(std::move(staged_snapshot).error());
  if (*archived != *staged_snapshot) return invalid_archive("settings snapshot does not match the archived database");
  return {};
}

}  // namespace tolvane::backup
