// BackupError: the error of the backup and restore code, one kind per failure
// with its technical text (logged; the page gets a sentence instead).
//
//   return Unexpected(BackupError::of(BackupErrorKind::InvalidArchive, "manifest.json is missing"));
//   ...
//   log(error.technical_text());  // "invalid Tolvane backup: manifest.json is missing"
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "util/expected.h"

namespace tolvane::backup {

enum class BackupErrorKind {
  OperationInProgress,
  Io,
  Sqlite,
  Database,
  Zip,
  WalkDirectory,
  ManifestJson,
  InvalidArchive,
  UnsupportedFormatVersion,
  UnsupportedSchemaVersion,
  UnsafePath,
  // The path a restore was given is the shop's own database file (or its
  // log), under any name: `detail` holds the path, which is never opened.
  ShopDatabaseFile,
  // The attachments folder is a link; `detail` holds where it leads.
  AttachmentsFolderLink,
  EntryTooLarge,
  ChecksumMismatch,
  MissingAttachment,
  AttachmentMetadataMismatch,
  RollbackFailed,
  InvalidRetentionPolicy,
};

struct BackupError {
  BackupErrorKind kind = BackupErrorKind::OperationInProgress;
  // The text that the kinds with one text carry (Sqlite to RollbackFailed).
  std::string detail;
  // Io: what was being done, to which path, and the text of the error that
  // stopped it (the system's, or the ZIP reader's).
  std::string io_context;
  std::filesystem::path io_path;
  std::string io_source;
  // UnsupportedFormatVersion and UnsupportedSchemaVersion.
  std::int64_t found = 0;
  std::int64_t supported = 0;
  // The archive a restore was given, when the failure is that its bytes are
  // damaged (cut short, or not what its manifest says); empty otherwise.
  std::filesystem::path damaged_archive;
  // A restore's failure to make the safety backup of the current data: the
  // archive it was given is not at fault.
  bool in_safety_backup = false;
  // A restore stopped because its safety backup left entries of the
  // attachments folder out (named in `detail`): replacing the folder would
  // lose what no backup holds.
  bool left_out_of_safety_backup = false;

  // A kind with its text, or one of the two kinds without fields.
  [[nodiscard]] static BackupError of(BackupErrorKind kind, std::string detail = {});
  [[nodiscard]] static BackupError io(std::string context, std::filesystem::path path, std::error_code source);
  [[nodiscard]] static BackupError io(std::string context, std::filesystem::path path, std::string source);
  [[nodiscard]] static BackupError unsupported_format_version(std::int64_t found, std::int64_t supported);
  [[nodiscard]] static BackupError unsupported_schema_version(std::int64_t found, std::int64_t supported);

  // The display text, for instance "invalid Tolvane backup: {detail}".
  [[nodiscard]] std::string technical_text() const;

  // The error a stored technical text was made from (a failed history row
  // keeps only its text), by its kind's wording: the two version kinds and a
  // text no kind words are none.
  [[nodiscard]] static std::optional<BackupError> from_technical_text(std::string_view text);
};

template <typename T>
using BackupResult = Expected<T, BackupError>;

// The failure of a kind that carries one text (or none), ready to return:
//   return backup_failure(BackupErrorKind::UnsafePath, name);
[[nodiscard]] inline Unexpected<BackupError> backup_failure(BackupErrorKind kind, std::string detail = {}) {
  return Unexpected(BackupError::of(kind, std::move(detail)));
}

// An archive, or what is being made into one, that breaks a rule of the format.
[[nodiscard]] inline Unexpected<BackupError> invalid_archive(std::string detail) {
  return backup_failure(BackupErrorKind::InvalidArchive, std::move(detail));
}

// An Io failure, ready to return.
template <typename Source>
[[nodiscard]] Unexpected<BackupError> io_failure(std::string context, std::filesystem::path path, Source source) {
  return Unexpected(BackupError::io(std::move(context), std::move(path), std::move(source)));
}

// The calling thread's errno as an error code.
[[nodiscard]] std::error_code last_system_error();

}  // namespace tolvane::backup
