#pragma once
// The archive's own documents: the manifest ("manifest.json") that lists and
// fingerprints every payload entry, its checksum line ("manifest.sha256"),
// and the settings snapshot ("metadata/restoration-settings.json") that
// restore compares with the archived database.
//
//   BackupManifest manifest{...};
//   auto json = serialize_backup_manifest_json(manifest);  // pretty, keys in order
//   auto again = parse_backup_manifest(*json);             // strict decoding
//   std::string line = manifest_checksum_line(*json);      // 80 bytes
//
// Decoding accepts a record as an object (keys in any order, unknown keys
// skipped, every listed key required exactly once, but the manifest's
// `missing_attachments` and `changed_attachments`, which may be absent) or as
// an array of its values in field order. Every decoding failure is ManifestJson with the
// reader's description and its line and column. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_error.h"
#include "database/schema.h"
#include "util/json.h"

namespace tolvane::backup {

inline constexpr std::string_view kArchiveFormat = "tolvane-backup";
inline constexpr std::uint32_t kArchiveFormatVersion = 1;
inline constexpr std::string_view kApplicationVersion = "0.1.0";
inline constexpr std::string_view kDatabaseFilename = "tolvane.sqlite3";
inline constexpr std::uint32_t kAttachmentLayoutVersion = 1;

inline constexpr std::string_view kDatabaseEntry = "database/tolvane.sqlite3";
inline constexpr std::string_view kSettingsEntry = "metadata/restoration-settings.json";
inline constexpr std::string_view kAttachmentsPrefix = "attachments/";
inline constexpr std::string_view kManifestEntry = "manifest.json";
inline constexpr std::string_view kManifestChecksumEntry = "manifest.sha256";

inline constexpr std::uint64_t kLargestPayloadEntryBytes = 8'589'934'592;  // 8 GiB
inline constexpr std::uint64_t kLargestPayloadBytes = 68'719'476'736;      // 64 GiB
inline constexpr std::uint64_t kLargestManifestBytes = 4'194'304;          // 4 MiB

enum class BackupKind { manual, automatic, pre_import, pre_migration, pre_restore };
enum class BackupFileRole { database, restoration_settings, attachment };

[[nodiscard]] std::string_view backup_kind_text(BackupKind kind);
[[nodiscard]] std::optional<BackupKind> parse_backup_kind_text(std::string_view text);
[[nodiscard]] std::string_view backup_file_role_text(BackupFileRole role);

struct BackupFileManifest {
  std::string path;  // the entry name, exactly as in the ZIP
  BackupFileRole role = BackupFileRole::attachment;
  std::uint64_t size_bytes = 0;
  std::string sha256;  // of the uncompressed content, lower-case hex

  bool operator==(const BackupFileManifest&) const = default;
};

struct BackupManifest {
  std::string format{kArchiveFormat};
  std::uint32_t format_version = kArchiveFormatVersion;
  std::string archive_id;
  std::int64_t created_at_unix_ms = 0;
  std::string application_version{kApplicationVersion};
  std::int64_t schema_version = 0;
  std::int64_t sqlite_application_id = database::kApplicationId;
  std::string database_filename{kDatabaseFilename};
  std::uint32_t attachment_layout_version = kAttachmentLayoutVersion;
  BackupKind kind = BackupKind::manual;
  std::vector<BackupFileManifest> files;
  // Attachments the database records whose files were gone when the backup
  // was made (relative paths below the attachments folder, byte order): the
  // archive holds everything else. Written only when there are any, so an
  // archive without them reads as one made before the list existed.
  std::vector<std::string> missing_attachments;
  // Attachments whose files differed from their `attachments` rows when the
  // backup was made (edited, or damaged on the disk): the archive holds each
  // as it was found, with its size and digest as found in `files`, and its
  // row as recorded. Written only when there are any, like the list above.
  std::vector<std::string> changed_attachments;

  bool operator==(const BackupManifest&) const = default;
};

struct ShopSettingsSnapshot {
  std::string public_id;
  std::string shop_name;
  std::string timezone;
  std::string currency_code;
  bool demo_mode = false;

  bool operator==(const ShopSettingsSnapshot&) const = default;
};

struct SettingSnapshot {
  std::string key;
  std::string setting_group;
  std::string value_json;  // the stored JSON text, carried as text
  bool is_sensitive = false;

  bool operator==(const SettingSnapshot&) const = default;
};

struct RestorationSettingsSnapshot {
  std::uint32_t snapshot_version = 1;
  ShopSettingsSnapshot shop;
  std::vector<SettingSnapshot> settings;  // ascending key order

  bool operator==(const RestorationSettingsSnapshot&) const = default;
};

// The manifest as a JSON object with the keys in declaration order.
[[nodiscard]] Json backup_manifest_to_json(const BackupManifest& manifest);

// Pretty JSON, two-space indentation, keys in declaration order, no trailing
// newline.
[[nodiscard]] BackupResult<std::string> serialize_backup_manifest_json(const BackupManifest& manifest);
[[nodiscard]] BackupResult<std::string> serialize_restoration_settings_json(
    const RestorationSettingsSnapshot& snapshot);

[[nodiscard]] BackupResult<BackupManifest> parse_backup_manifest(std::string_view bytes);
[[nodiscard]] BackupResult<RestorationSettingsSnapshot> parse_restoration_settings(std::string_view bytes);

// "{sha256 of the manifest bytes}  manifest.json\n": exactly 80 bytes.
[[nodiscard]] std::string manifest_checksum_line(std::string_view manifest_json);

// The first 32 characters of the SHA-256 of "{database sha256}:{created at}:
// {process id}:{staging folder}". Names the archive; nothing recomputes it.
[[nodiscard]] std::string make_archive_id(std::string_view database_sha256, std::int64_t created_at_unix_ms,
                                          long process_id, std::string_view staging_folder);

}  // namespace tolvane::backup
