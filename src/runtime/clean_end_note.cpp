#include "runtime/clean_end_note.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "backup/file_system.h"
#include "runtime/logging.h"
#include "util/files.h"
#include "util/text.h"

namespace tolvane::runtime {
namespace {

constexpr std::string_view kNoteHeading = "Tolvane left tolvane.sqlite3 like this at its last clean end:\n";

// What changes when anything writes the file or puts another in its place.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  std::int64_t changed_seconds = 0;
  std::int64_t changed_nanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

std::filesystem::path note_path(const RuntimePaths& paths) {
  return paths.data_directory / std::string(kCleanEndNoteName);
}

std::optional<FileIdentity> identity_of(const std::filesystem::path& file) {
  struct stat status {};
  // Through a link, as SQLite opens it: a link pointed at another file is another file.
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino),
                      static_cast<std::int64_t>(status.st_size),
                      status.st_mtim.tv_sec,
                      status.st_mtim.tv_nsec,
                      status.st_ctim.tv_sec,
                      status.st_ctim.tv_nsec};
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
  return identity_of(paths.database_path) == noted;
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
  const auto identity = identity_of(paths.database_path);
  if (!identity) return;
  if (const std::error_code error =
          backup::real_file_system().write_file_durably(note_path(paths), note_text(*identity)))
    log->warn("could not write {}: {}", path_text(note_path(paths)), error.message());
}

}  // namespace tolvane::runtime
