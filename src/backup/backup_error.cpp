/*
 * Builds backup errors, words each as one line of technical text and turns such a line back into
 * an error. The way back keeps no second list of wordings: from_technical_text has technical_text
 * word a sample of each kind with a marker in the field's place, then compares the stored text
 * with what stands around the marker. Changing a wording in technical_text therefore changes what
 * can be read back, and texts stored in the old wording may no longer be recognized.
 */
#include "backup/backup_error.h"

#include <fmt/format.h>

#include <cerrno>
#include <utility>

#include "util/text.h"

namespace tolvane::backup {
namespace {

// Stands for a field in a kind's wording; no stored text holds it.
constexpr std::string_view kField = "\x01";

// The text between `before` and `after` when `text` is worded so.
std::optional<std::string> between(std::string_view text, std::string_view before, std::string_view after) {
  // The length test keeps the two ends from sharing characters: "abc" starts with "ab" and ends
  // with "bc", but its 3 characters are fewer than 4, and the length computed below would wrap
  // around.
  if (text.size() < before.size() + after.size() || !text.starts_with(before) || !text.ends_with(after))
    return std::nullopt;
  return std::string(text.substr(before.size(), text.size() - before.size() - after.size()));
}

}  // namespace

BackupError BackupError::of(BackupErrorKind kind, std::string detail) {
  BackupError error;
  error.kind = kind;
  error.detail = std::move(detail);
  return error;
}

BackupError BackupError::io(std::string context, std::filesystem::path path, std::error_code source) {
  // Only the message is kept; the numeric code cannot be had from the error afterwards.
  return io(std::move(context), std::move(path), source.message());
}

BackupError BackupError::io(std::string context, std::filesystem::path path, std::string source) {
  BackupError error;
  error.kind = BackupErrorKind::Io;
  error.io_context = std::move(context);
  error.io_path = std::move(path);
  error.io_source = std::move(source);
  return error;
}

// Call it straight after the call that failed, since a later library call may overwrite errno.
std::error_code last_system_error() { return {errno, std::system_category()}; }

BackupError BackupError::unsupported_format_version(std::int64_t found, std::int64_t supported) {
  BackupError error;
  error.kind = BackupErrorKind::UnsupportedFormatVersion;
  error.found = found;
  error.supported = supported;
  return error;
}

BackupError BackupError::unsupported_schema_version(std::int64_t found, std::int64_t supported) {
  // Both version kinds use the same two fields, so only the kind has to be changed.
  BackupError error = unsupported_format_version(found, supported);
  error.kind = BackupErrorKind::UnsupportedSchemaVersion;
  return error;
}

std::string BackupError::technical_text() const {
  // Without a default label, compilers can warn when a new kind has no wording here.
  switch (kind) {
    case BackupErrorKind::OperationInProgress:
      return "another Tolvane backup or restore operation is already running";
    case BackupErrorKind::Io:
      return fmt::format("{} failed for {}: {}", io_context, path_text(io_path), io_source);
    case BackupErrorKind::Sqlite:
      return fmt::format("SQLite backup operation failed: {}", detail);
    case BackupErrorKind::Database:
      return fmt::format("Tolvane database operation failed: {}", detail);
    case BackupErrorKind::Zip:
      return fmt::format("backup archive operation failed: {}", detail);
    case BackupErrorKind::WalkDirectory:
      return fmt::format("could not enumerate Tolvane attachments: {}", detail);
    case BackupErrorKind::ManifestJson:
      return fmt::format("backup manifest is not valid JSON: {}", detail);
    case BackupErrorKind::InvalidArchive:
      return fmt::format("invalid Tolvane backup: {}", detail);
    case BackupErrorKind::UnsupportedFormatVersion:
      return fmt::format("backup format version {} is not supported (maximum {})", found, supported);
    case BackupErrorKind::UnsupportedSchemaVersion:
      return fmt::format("backup schema version {} is newer than this Tolvane build supports ({})", found, supported);
    case BackupErrorKind::UnsafePath:
      return fmt::format("unsafe or non-portable archive path: {}", detail);
    case BackupErrorKind::ShopDatabaseFile:
      return fmt::format("the file is the shop's own database file: {}", detail);
    case BackupErrorKind::AttachmentsFolderLink:
      return fmt::format("the attachments folder is a link to {}", detail);
    case BackupErrorKind::EntryTooLarge:
      return fmt::format("backup entry {} exceeded its declared size", detail);
    case BackupErrorKind::ChecksumMismatch:
      return fmt::format("checksum mismatch for backup entry {}", detail);
    case BackupErrorKind::MissingAttachment:
      return fmt::format("attachment file recorded by Tolvane is missing: {}", detail);
    case BackupErrorKind::AttachmentMetadataMismatch:
      return fmt::format("attachment file does not match its database metadata: {}", detail);
    case BackupErrorKind::RollbackFailed:
      return fmt::format("Tolvane could not replace live data and rollback also failed: {}", detail);
    case BackupErrorKind::InvalidRetentionPolicy:
      return "backup retention policy must keep at least one generation per category";
  }
  // Reached only by a value that is none of the enumerators.
  return "unknown backup error";
}

std::optional<BackupError> BackupError::from_technical_text(std::string_view text) {
  // Walks the enumerators by number from the first to the last, so they must stay consecutive. A
  // kind added after InvalidRetentionPolicy is not tried until the bound here is moved.
  for (auto kind = BackupErrorKind::OperationInProgress; kind <= BackupErrorKind::InvalidRetentionPolicy;
       kind = static_cast<BackupErrorKind>(static_cast<int>(kind) + 1)) {
    // These carry more than one field, which a single marker cannot stand for. Io is tried after
    // the loop; the version kinds are not read back.
    if (kind == BackupErrorKind::Io || kind == BackupErrorKind::UnsupportedFormatVersion ||
        kind == BackupErrorKind::UnsupportedSchemaVersion)
      continue;
    const std::string wording = of(kind, std::string(kField)).technical_text();
    const auto field = wording.find(kField);
    // No marker in the wording means the kind has no field, so the whole text must be equal to it.
    if (field == std::string::npos) {
      if (wording == text) return of(kind);
      continue;
    }
    const std::string_view before = std::string_view(wording).substr(0, field);
    // For EntryTooLarge, `before` is "backup entry " and the rest is " exceeded its declared
    // size", so "backup entry a.jpg exceeded its declared size" gives the detail "a.jpg". The
    // first kind that fits wins, in enum order.
    if (auto detail = between(text, before, std::string_view(wording).substr(field + kField.size())))
      return of(kind, std::move(*detail));
  }
  // "{context} failed for {path}: {source}"
  const std::string io_wording = io(std::string(kField), std::string(kField), std::string(kField)).technical_text();
  // Cuts out what stands between the first marker and the next, " failed for ", so that the joint
  // follows the wording in technical_text.
  const std::string_view io_joint =
      std::string_view(io_wording).substr(kField.size(), io_wording.find(kField, kField.size()) - kField.size());
  const auto context_end = text.find(io_joint);
  if (context_end == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(context_end + io_joint.size());
  // The first ": " ends the path, and later ones stay in the source. "open failed for /a/b: disk:
  // full" gives the context "open", the path "/a/b" and the source "disk: full".
  const auto path_end = rest.find(": ");
  if (path_end == std::string_view::npos) return std::nullopt;
  return io(std::string(text.substr(0, context_end)), std::filesystem::path(std::string(rest.substr(0, path_end))),
            std::string(rest.substr(path_end + 2)));
}

}  // namespace tolvane::backup
