#include "runtime/clean_end_note.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "backup/file_system.h"
#include "runtime/logging.h"
#include "util/file_identity.h"
#include "util/files.h"
#include "util/text.h"

namespace tolvane::runtime {
namespace {

constexpr std::string_view kNoteHeading = "Tolvane left tolvane.sqlite3 like this at its last clean end:\n";

std::filesystem::path note_path(const RuntimePaths& paths) {
  return paths.data_directory / std::string(kCleanEndNoteName);
}

std::string note_text(const FileIdentity& identity) {
  return fmt::format("{}{} {} {} {} {} {} {}\n", kNoteHeading, identity.device, identity.inode, identity.size,
                     identity.modified_seconds, identity.modified_nanoseconds, identity.changed_seconds,
                     identity.changed_nanoseconds);
}

std::optional<FileIdentity> read_note(const std::filesystem::path& note) {
  // Far longer than any note: a longer file is not one.
  const std::optional<std::string> read = read_regular_file_start(note, 512);
  if (!read) return std::nullopt;
  const std::string& content = *read;
  FileIdentity identity;
  // Read back by the very text it was written as: a note cut short or
  // changed by hand answers no.
  std::istringstream fields(content.substr(std::min(content.size(), kNoteHeading.size())));
  fields >> identity.device >> identity.inode >> identity.size >> identity.modified_seconds >>
      identity.modified_nanoseconds >> identity.changed_seconds >> identity.changed_nanoseconds;
  if (!fields || note_text(identity) != content) return std::nullopt;
  return identity;
}

// A write-ahead log that holds changes not yet in the file: what a process
// that did not close its connections leaves behind.
bool log_holds_changes(const std::filesystem::path& database_file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(database_file.string() + "-wal", error);
  if (!error) return size > 0;
  return error != std::errc::no_such_file_or_directory;
}

}  // namespace

bool left_as_at_clean_end(const RuntimePaths& paths) {
  const auto noted = read_note(note_path(paths));
  if (!noted || log_holds_changes(paths.database_path)) return false;
  return file_identity_of(paths.database_path) == noted;
}

bool unopened_since_clean_end(const RuntimePaths& paths) {
  const auto noted = read_note(note_path(paths));
  const auto file = file_identity_of(paths.database_path);
  // Size and modification time alone: a copy of the folder that kept its
  // times holds the same state, and a new file that took a deleted one's
  // inode is not the same.
  return noted && file && file->size == noted->size && file->modified_seconds == noted->modified_seconds &&
         file->modified_nanoseconds == noted->modified_nanoseconds;
}

void forget_clean_end(const RuntimePaths& paths) {
  std::error_code error;
  std::filesystem::remove(note_path(paths), error);
  if (error)
    log_for("tolvane_lib::runtime")->warn("could not remove {}: {}", path_text(note_path(paths)), error.message());
}

void note_clean_end(const RuntimePaths& paths) {
  const auto log = log_for("tolvane_lib::runtime");
  if (log_holds_changes(paths.database_path)) {
    log->warn("the shop database's write-ahead log still holds changes at the end; its next start checks it in full");
    return;
  }
  const auto identity = file_identity_of(paths.database_path);
  if (!identity) return;
  if (const std::error_code error =
          backup::real_file_system().write_file_durably(note_path(paths), note_text(*identity)))
    log->warn("could not write {}: {}", path_text(note_path(paths)), error.message());
}

}  // namespace tolvane::runtime
