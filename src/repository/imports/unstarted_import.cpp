/*
 * Keeps one small JSON note in the folder of the shop database and converts it to and from an
 * UnstartedImport. Writing passes through unstarted_import_note_text into an atomic file write;
 * reading takes a bounded piece of the file and leaves parse_unstarted_import_note to decide
 * whether it is usable. Writing, reading and removing all locate the note through note_path, so
 * they meet on the same file only when given the same database folder.
 */
#include "repository/imports/unstarted_import.h"

#include "util/files.h"
#include "util/json.h"
#include "util/rfc3339.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Far longer than any note of a real file name; whatever stands in the note's
// place, no more than this is read.
constexpr std::size_t kLargestNote = 16 * 1024;

std::filesystem::path note_path(const std::filesystem::path& database_file) {
  return database_file.parent_path() / std::string(kUnstartedImportNoteName);
}

}  // namespace

std::string unstarted_import_note_text(const UnstartedImport& import) {
  const Json note = {
      {"sourceFilename", import.source_filename},
      {"backupHistoryId", import.backup_history_id ? Json(*import.backup_history_id) : Json()},
      {"backupCreatedAt", format_rfc3339_ms_or_none(import.backup_created_at_unix_ms).value_or(std::string())}};
  // File names need not be valid UTF-8, and dump would throw on such bytes by default. Replacing
  // them keeps the note writable, though that name then reads back altered.
  return note.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<UnstartedImport> parse_unstarted_import_note(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value, which the object check below
  // turns away too.
  const Json note = Json::parse(text, nullptr, false);
  if (!note.is_object()) return std::nullopt;
  const auto name = note.find("sourceFilename");
  const auto backup_id = note.find("backupHistoryId");
  const auto created_at = note.find("backupCreatedAt");
  // A null backupHistoryId is accepted and leaves the id unset, but a missing key refuses the
  // whole note.
  if (name == note.end() || !name->is_string() || backup_id == note.end() ||
      !(backup_id->is_null() || backup_id->is_number_integer()) || created_at == note.end() || !created_at->is_string())
    return std::nullopt;
  UnstartedImport import;
  import.source_filename = std::string(trim_white_space(name->get_ref<const std::string&>()));
  if (import.source_filename.empty()) return std::nullopt;
  if (backup_id->is_number_integer()) import.backup_history_id = backup_id->get<std::int64_t>();
  const auto created_at_ms = parse_rfc3339_ms(created_at->get_ref<const std::string&>());
  // Only a time that can be written back is one the page can be told.
  if (!created_at_ms || !format_rfc3339_ms(*created_at_ms)) return std::nullopt;
  import.backup_created_at_unix_ms = *created_at_ms;
  return import;
}

Expected<void, std::string> note_unstarted_import(const std::filesystem::path& database_file,
                                                  const UnstartedImport& import) {
  return write_file_atomically(note_path(database_file), unstarted_import_note_text(import), FileReaders::owner_only);
}

std::optional<UnstartedImport> unstarted_import(const std::filesystem::path& database_file) {
  const auto text = read_regular_file_start(note_path(database_file), kLargestNote);
  if (!text) return std::nullopt;
  return parse_unstarted_import_note(*text);
}

std::error_code forget_unstarted_import(const std::filesystem::path& database_file) {
  std::error_code error;
  // The error_code overload does not throw, and a file that is already gone leaves the error
  // clear.
  std::filesystem::remove(note_path(database_file), error);
  return error;
}

}  // namespace tolvane::repository
