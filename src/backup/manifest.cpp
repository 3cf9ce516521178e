/*
 * Turns the manifest and the settings snapshot into pretty JSON and back, and makes the checksum
 * line and the archive id that go with them. Parsing goes through decode_document, which parses
 * the bytes, hands the root node to a record decoder and gives a failure at either stage the same
 * error kind. The record decoders open a node against a table of field names and then read the
 * fields by their position in that table. The writers spell the same keys out as literals, so a
 * new field has to enter the table, the decoder and the writer together.
 */
#include "backup/manifest.h"

#include <fmt/format.h>

#include <array>
#include <exception>

#include "backup/json_reader.h"
#include "util/json.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

// Indexed by the enumerator's number in both directions, so the order has to be that of
// BackupKind: "pre_import" is at 2, as BackupKind::pre_import is. A new kind goes to the same
// place in both lists.
constexpr std::array<std::string_view, 5> kKindTexts = {"manual", "automatic", "pre_import", "pre_migration",
                                                        "pre_restore"};
// Tied to BackupFileRole in the same way: reading "attachment" yields position 2, which
// decode_file casts straight to the role.
constexpr std::array<std::string_view, 3> kRoleTexts = {"database", "restoration_settings", "attachment"};

// A field's position here is the number decode_manifest passes to read it, "files" being 10, and
// also the place of its value in a record written as an array. The fields that may be absent have
// to stay last, since open is told only how many there are, not which.
constexpr std::array<std::string_view, 13> kManifestFields = {
    "format",         "format_version",        "archive_id",         "created_at_unix_ms",        "application_version",
    "schema_version", "sqlite_application_id", "database_filename",  "attachment_layout_version", "kind",
    "files",          "missing_attachments",   "changed_attachments"};
// `missing_attachments` and `changed_attachments` came after the first
// archives were written.
constexpr std::size_t kOptionalManifestFields = 2;
constexpr std::array<std::string_view, 4> kFileFields = {"path", "role", "size_bytes", "sha256"};
constexpr std::array<std::string_view, 3> kSnapshotFields = {"snapshot_version", "shop", "settings"};
constexpr std::array<std::string_view, 5> kShopFields = {"public_id", "shop_name", "timezone", "currency_code",
                                                         "demo_mode"};
constexpr std::array<std::string_view, 4> kSettingFields = {"key", "setting_group", "value_json", "is_sensitive"};

Unexpected<BackupError> manifest_json_error(std::string text) {
  return backup_failure(BackupErrorKind::ManifestJson, std::move(text));
}

// Pretty JSON text, or ManifestJson when a text is not UTF-8.
BackupResult<std::string> pretty(const Json& document) {
  // Catches every standard exception of dump, a failed allocation included, and hands it on as an
  // error value.
  try {
    return document.dump(2);
  } catch (const std::exception& error) {
    return manifest_json_error(error.what());
  }
}

// One decoding step of a record: the Expected's value goes to `target`, its
// error (the reader's text) ends the decoding.
#define TAKE(target, expression)                             \
  do {                                                       \
    auto taken = (expression);                               \
    if (!taken) return Unexpected(std::move(taken).error()); \
    target = std::move(*taken);                              \
  } while (false)

Expected<BackupFileManifest, JsonError> decode_file(const JsonNode& node) {
  auto record = JsonRecord::open(node, "BackupFileManifest", kFileFields);
  if (!record) return Unexpected(std::move(record).error());
  BackupFileManifest file;
  // variant answers with the position of the matched text, not with an enumerator, so it lands in
  // a plain number first and is cast once the fields are read.
  std::size_t role = 0;
  TAKE(file.path, record->text(0));
  TAKE(role, record->variant(1, kRoleTexts));
  TAKE(file.size_bytes, record->u64(2));
  TAKE(file.sha256, record->text(3));
  file.role = static_cast<BackupFileRole>(role);
  return file;
}

// An optional list of relative paths; empty when the record does not give it.
Expected<std::vector<std::string>, JsonError> decode_optional_paths(const JsonRecord& record, std::size_t field) {
  std::vector<std::string> paths;
  // An absent list and an empty one both decode to an empty vector. That fits the writer, which
  // leaves empty lists out: the manifest still compares equal after a round trip.
  if (!record.has(field)) return paths;
  std::span<const JsonNode> elements;
  TAKE(elements, record.array(field));
  paths.reserve(elements.size());
  for (const JsonNode& element : elements) {
    auto path = json_text(element);
    if (!path) return Unexpected(std::move(path).error());
    paths.push_back(std::move(*path));
  }
  return paths;
}

// Takes the values as the document gives them. The format name, the versions and the database
// filename are not compared with the header's constants here, so a caller that depends on them
// compares them itself.
Expected<BackupManifest, JsonError> decode_manifest(const JsonNode& node) {
  auto record = JsonRecord::open(node, "BackupManifest", kManifestFields, kOptionalManifestFields);
  if (!record) return Unexpected(std::move(record).error());
  BackupManifest manifest;
  std::size_t kind = 0;
  // The span only views nodes of the parsed document, so its elements are decoded into
  // manifest.files before this function returns.
  std::span<const JsonNode> files;
  TAKE(manifest.format, record->text(0));
  TAKE(manifest.format_version, record->u32(1));
  TAKE(manifest.archive_id, record->text(2));
  TAKE(manifest.created_at_unix_ms, record->i64(3));
  TAKE(manifest.application_version, record->text(4));
  TAKE(manifest.schema_version, record->i64(5));
  TAKE(manifest.sqlite_application_id, record->i64(6));
  TAKE(manifest.database_filename, record->text(7));
  TAKE(manifest.attachment_layout_version, record->u32(8));
  TAKE(kind, record->variant(9, kKindTexts));
  TAKE(files, record->array(10));
  manifest.kind = static_cast<BackupKind>(kind);
  manifest.files.reserve(files.size());
  for (const JsonNode& element : files) {
    auto file = decode_file(element);
    if (!file) return Unexpected(std::move(file).error());
    manifest.files.push_back(std::move(*file));
  }
  TAKE(manifest.missing_attachments, decode_optional_paths(*record, 11));
  TAKE(manifest.changed_attachments, decode_optional_paths(*record, 12));
  return manifest;
}

Expected<ShopSettingsSnapshot, JsonError> decode_shop(const JsonNode& node) {
  auto record = JsonRecord::open(node, "ShopSettingsSnapshot", kShopFields);
  if (!record) return Unexpected(std::move(record).error());
  ShopSettingsSnapshot shop;
  TAKE(shop.public_id, record->text(0));
  TAKE(shop.shop_name, record->text(1));
  TAKE(shop.timezone, record->text(2));
  TAKE(shop.currency_code, record->text(3));
  TAKE(shop.demo_mode, record->boolean(4));
  return shop;
}

Expected<SettingSnapshot, JsonError> decode_setting(const JsonNode& node) {
  auto record = JsonRecord::open(node, "SettingSnapshot", kSettingFields);
  if (!record) return Unexpected(std::move(record).error());
  SettingSnapshot setting;
  TAKE(setting.key, record->text(0));
  TAKE(setting.setting_group, record->text(1));
  TAKE(setting.value_json, record->text(2));
  TAKE(setting.is_sensitive, record->boolean(3));
  return setting;
}

Expected<RestorationSettingsSnapshot, JsonError> decode_snapshot(const JsonNode& node) {
  auto record = JsonRecord::open(node, "RestorationSettingsSnapshot", kSnapshotFields);
  if (!record) return Unexpected(std::move(record).error());
  RestorationSettingsSnapshot snapshot;
  std::span<const JsonNode> settings;
  TAKE(snapshot.snapshot_version, record->u32(0));
  TAKE(snapshot.shop, decode_shop(record->node(1)));
  TAKE(settings, record->array(2));
  snapshot.settings.reserve(settings.size());
  for (const JsonNode& element : settings) {
    auto setting = decode_setting(element);
    if (!setting) return Unexpected(std::move(setting).error());
    snapshot.settings.push_back(std::move(*setting));
  }
  return snapshot;
}

#undef TAKE

// Parses `bytes` and decodes them with `decode`; any failure is ManifestJson.
template <typename T>
BackupResult<T> decode_document(std::string_view bytes, Expected<T, JsonError> (*decode)(const JsonNode&)) {
  // `document` has to outlive the call to `decode`, which walks its nodes. The decoded record
  // keeps its text in std::string members and no longer needs it.
  auto document = parse_json_document(bytes);
  if (!document) return manifest_json_error(std::move(document).error());
  auto decoded = decode(*document);
  if (!decoded) return manifest_json_error(std::move(decoded).error());
  return std::move(*decoded);
}

}  // namespace

std::string_view backup_kind_text(BackupKind kind) { return kKindTexts[static_cast<std::size_t>(kind)]; }

// Compares whole texts, case included: "pre_import" matches at 2 and gives BackupKind::pre_import,
// while "Pre_import" gives nullopt.
std::optional<BackupKind> parse_backup_kind_text(std::string_view text) {
  for (std::size_t i = 0; i < kKindTexts.size(); ++i)
    if (kKindTexts[i] == text) return static_cast<BackupKind>(i);
  return std::nullopt;
}

std::string_view backup_file_role_text(BackupFileRole role) { return kRoleTexts[static_cast<std::size_t>(role)]; }

Json backup_manifest_to_json(const BackupManifest& manifest) {
  Json files = Json::array();
  for (const auto& file : manifest.files)
    files.push_back(Json{{"path", file.path},
                         {"role", backup_file_role_text(file.role)},
                         {"size_bytes", file.size_bytes},
                         {"sha256", file.sha256}});
  // The order of this list is the order of the keys in the written text. The checksum covers that
  // text byte for byte, so moving a line changes the digest.
  Json document{{"format", manifest.format},
                {"format_version", manifest.format_version},
                {"archive_id", manifest.archive_id},
                {"created_at_unix_ms", manifest.created_at_unix_ms},
                {"application_version", manifest.application_version},
                {"schema_version", manifest.schema_version},
                {"sqlite_application_id", manifest.sqlite_application_id},
                {"database_filename", manifest.database_filename},
                {"attachment_layout_version", manifest.attachment_layout_version},
                {"kind", backup_kind_text(manifest.kind)},
                {"files", std::move(files)}};
  if (!manifest.missing_attachments.empty()) document["missing_attachments"] = manifest.missing_attachments;
  if (!manifest.changed_attachments.empty()) document["changed_attachments"] = manifest.changed_attachments;
  return document;
}

BackupResult<std::string> serialize_backup_manifest_json(const BackupManifest& manifest) {
  return pretty(backup_manifest_to_json(manifest));
}

BackupResult<std::string> serialize_restoration_settings_json(const RestorationSettingsSnapshot& snapshot) {
  Json settings = Json::array();
  // value_json goes in as a string and not as nested JSON, so its text survives unchanged: a
  // stored true is written as "true" in quotes and read back as the same four characters.
  for (const auto& setting : snapshot.settings)
    settings.push_back(Json{{"key", setting.key},
                            {"setting_group", setting.setting_group},
                            {"value_json", setting.value_json},
                            {"is_sensitive", setting.is_sensitive}});
  return pretty(Json{{"snapshot_version", snapshot.snapshot_version},
                     {"shop", Json{{"public_id", snapshot.shop.public_id},
                                   {"shop_name", snapshot.shop.shop_name},
                                   {"timezone", snapshot.shop.timezone},
                                   {"currency_code", snapshot.shop.currency_code},
                                   {"demo_mode", snapshot.shop.demo_mode}}},
                     {"settings", std::move(settings)}});
}

BackupResult<BackupManifest> parse_backup_manifest(std::string_view bytes) {
  return decode_document(bytes, decode_manifest);
}

BackupResult<RestorationSettingsSnapshot> parse_restoration_settings(std::string_view bytes) {
  return decode_document(bytes, decode_snapshot);
}

// Pass the very text that goes into the archive, since even a change of spacing gives another
// digest. The length is 64 hex digits, 2 spaces, the 13 characters of "manifest.json" and the
// newline, 80 in all.
std::string manifest_checksum_line(std::string_view manifest_json) {
  return fmt::format("{}  {}\n", sha256_hex_of_bytes(manifest_json), kManifestEntry);
}

std::string make_archive_id(std::string_view database_sha256, std::int64_t created_at_unix_ms, long process_id,
                            std::string_view staging_folder) {
  // The process id and the staging folder tell apart two backups of the same database begun in the
  // same millisecond. Equal inputs give an equal id.
  const std::string seed = fmt::format("{}:{}:{}:{}", database_sha256, created_at_unix_ms, process_id, staging_folder);
  // Half of the 64 hex digits, which keeps 128 bits of the digest.
  return sha256_hex_of_bytes(seed).substr(0, 32);
}

}  // namespace tolvane::backup
