// An import whose pre-import backup was made but whose run never began. The
// page asks for the backup and then sends the import as a second request; a
// window closed in between takes that request with it, and the shop is left
// as the backup found it with nobody told. Nothing in the database can show
// it (a refused run leaves no row), so a successful pre-import backup leaves a
// note beside the shop database naming the file and the backup. The import's
// real run takes the note away whatever its outcome, a refusal included (also
// one of the command layer, such as a missing permission); a dry run leaves
// it; the person may dismiss it. Start-up logs a note left standing, and
// getLastImport answers it to the page.
//
//   note_unstarted_import(database_file, {"customers.csv", 12, created_at});  // after the backup
//   if (const auto left = unstarted_import(database_file)) log(left->source_filename);
//   forget_unstarted_import(database_file);                                   // the import ran
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "util/expected.h"

namespace tolvane::repository {

// The note's name in the folder of the shop database; owner-only like the rest of it.
inline constexpr std::string_view kUnstartedImportNoteName = ".tolvane-unstarted-import";

struct UnstartedImport {
  std::string source_filename;                    // as the person picked it, trimmed
  std::optional<std::int64_t> backup_history_id;  // the pre-import backup's history row, when it has one
  std::int64_t backup_created_at_unix_ms = 0;

  bool operator==(const UnstartedImport&) const = default;
};

// The note's text: a JSON object {sourceFilename, backupHistoryId, backupCreatedAt (RFC 3339)}.
[[nodiscard]] std::string unstarted_import_note_text(const UnstartedImport& import);
// The note read back; none for anything that is not such an object with a
// non-blank file name and a time this program can write.
[[nodiscard]] std::optional<UnstartedImport> parse_unstarted_import_note(std::string_view text);

// Writes (or replaces) the note for the shop at `database_file`, owner-only,
// whole or not at all. The system's text when it cannot.
[[nodiscard]] Expected<void, std::string> note_unstarted_import(const std::filesystem::path& database_file,
                                                                const UnstartedImport& import);
// The import a note names, or none when there is no readable note. Reads a
// few kilobytes of a regular file at most.
[[nodiscard]] std::optional<UnstartedImport> unstarted_import(const std::filesystem::path& database_file);
// Removes the note; no note is success.
[[nodiscard]] std::error_code forget_unstarted_import(const std::filesystem::path& database_file);

// Removes the note when it goes out of scope, for a real import run: the
// run's answer, whether it imported or refused, tells the person what became
// of the import, so the note must not go on telling of a window that closed.
// A note that cannot be removed only keeps telling of the backup.
//
//   const UnstartedImportSettled settled(database_file, !input.dry_run);
class UnstartedImportSettled {
 public:
  UnstartedImportSettled(std::filesystem::path database_file, bool real_run)
      : database_file_(std::move(database_file)), real_run_(real_run) {}
  UnstartedImportSettled(const UnstartedImportSettled&) = delete;
  UnstartedImportSettled& operator=(const UnstartedImportSettled&) = delete;
  ~UnstartedImportSettled() {
    if (real_run_) (void)forget_unstarted_import(database_file_);
  }

 private:
  std::filesystem::path database_file_;
  bool real_run_;
};

}  // namespace tolvane::repository
