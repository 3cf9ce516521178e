/*
 * Keeps one table in memory, guarded by one mutex, of the operation running on each data folder. A
 * BackupActivityMark puts the folder's entry in and takes it out again. The report functions only
 * change an entry that is there, so a report that comes before the mark or after its end is
 * dropped. Readers get copies made under the mutex.
 */
#include "backup/backup_activity.h"

#include <map>
#include <mutex>

namespace tolvane::backup {
namespace {

struct FolderActivity {
  BackupActivity activity;
  // Set by report_restore_step only, so it stays absent during a backup that is not part of a
  // restore.
  std::optional<RestoreStep> restore_step;
};

struct ActivityBoard {
  std::mutex mutex;
  std::map<std::string, FolderActivity, std::less<>> by_folder;
};

ActivityBoard& board() {
  static ActivityBoard shared;
  return shared;
}

// One spelling per folder: "data", "data/" and "data/./" are the same key.
std::string folder_key(const std::filesystem::path& data_directory) {
  // Works on the text of the path alone and never asks the disk, so a relative and an absolute
  // path to one folder are two keys. "data/./" becomes "data/", whose file name is empty, and
  // parent_path then gives "data". "/" has no relative part and stays as it is.
  std::filesystem::path normal = data_directory.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal.native();
}

}  // namespace

std::string_view backup_stage_text(BackupStage stage) {
  switch (stage) {
    case BackupStage::holding:
      return "holding";
    case BackupStage::copying_database:
      return "copying_database";
    case BackupStage::packing:
      return "packing";
    case BackupStage::checking_copy:
      return "checking_copy";
    case BackupStage::checking:
      return "checking";
  }
  return "holding";
}

std::string_view restore_step_text(RestoreStep step) {
  switch (step) {
    case RestoreStep::reading_archive:
      return "reading_archive";
    case RestoreStep::checking_restored_copy:
      return "checking_restored_copy";
    case RestoreStep::safety_backup:
      return "safety_backup";
    case RestoreStep::swapping:
      return "swapping";
    case RestoreStep::checking_installed_copy:
      return "checking_installed_copy";
  }
  return "reading_archive";
}

BackupActivityMark::BackupActivityMark(const std::filesystem::path& data_directory) : key_(folder_key(data_directory)) {
  std::lock_guard guard(board().mutex);
  // Replaces any entry the folder had, so a new mark starts at `holding` with no restore step.
  board().by_folder[key_] = FolderActivity{};
}

BackupActivityMark::BackupActivityMark(BackupActivityMark&& other) noexcept : key_(std::move(other.key_)) {
  // A moved-from string may still hold text; emptying it keeps the destructor of `other` from
  // erasing the entry this mark now owns.
  other.key_.clear();
}

BackupActivityMark& BackupActivityMark::operator=(BackupActivityMark&& other) noexcept {
  if (this != &other) {
    // Takes this mark's own folder off the board first, as its key is about to be overwritten.
    clear();
    key_ = std::move(other.key_);
    other.key_.clear();
  }
  return *this;
}

BackupActivityMark::~BackupActivityMark() { clear(); }

void BackupActivityMark::clear() noexcept {
  if (key_.empty()) return;
  std::lock_guard guard(board().mutex);
  board().by_folder.erase(key_);
  key_.clear();
}

void report_backup_progress(const std::filesystem::path& data_directory, const BackupActivity& activity) {
  std::lock_guard guard(board().mutex);
  const auto found = board().by_folder.find(folder_key(data_directory));
  if (found != board().by_folder.end()) found->second.activity = activity;
}

void report_restore_step(const std::filesystem::path& data_directory, RestoreStep step, std::uint64_t bytes_total) {
  std::lock_guard guard(board().mutex);
  const auto found = board().by_folder.find(folder_key(data_directory));
  if (found == board().by_folder.end()) return;
  // Drops the counts of the step before, so bytes packed by a safety backup do not count towards
  // the next step.
  found->second.activity = BackupActivity{};
  found->second.activity.bytes_total = bytes_total;
  found->second.restore_step = step;
}

void add_backup_bytes_done(const std::filesystem::path& data_directory, std::uint64_t bytes) {
  std::lock_guard guard(board().mutex);
  const auto found = board().by_folder.find(folder_key(data_directory));
  if (found != board().by_folder.end()) found->second.activity.bytes_done += bytes;
}

std::optional<BackupActivity> current_backup_activity(const std::filesystem::path& data_directory) {
  std::lock_guard guard(board().mutex);
  const auto found = board().by_folder.find(folder_key(data_directory));
  if (found == board().by_folder.end()) return std::nullopt;
  return found->second.activity;
}

std::optional<RestoreStep> current_restore_step(const std::filesystem::path& data_directory) {
  std::lock_guard guard(board().mutex);
  const auto found = board().by_folder.find(folder_key(data_directory));
  if (found == board().by_folder.end()) return std::nullopt;
  // Also none when the folder is busy with a plain backup.
  return found->second.restore_step;
}

}  // namespace tolvane::backup
