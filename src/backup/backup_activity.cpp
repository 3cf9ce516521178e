#include "backup/backup_activity.h"

#include <map>
#include <mutex>

namespace tolvane::backup {
namespace {

struct ActivityBoard {
  std::mutex mutex;
  std::map<std::string, BackupActivity, std::less<>> by_folder;
};

ActivityBoard& board() {
  static ActivityBoard shared;
  return shared;
}

// One spelling per folder: "data", "data/" and "data/./" are the same key.
std::string folder_key(const std::filesystem::path& data_directory) {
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

BackupActivityMark::BackupActivityMark(const std::filesystem::path& data_directory) : key_(folder_key(data_directory)) {
  std::lock_guard guard(board().mutex);
  board().by_folder[key_] = BackupActivity{};
}

BackupActivityMark::BackupActivityMark(BackupActivityMark&& other) noexcept : key_(std::move(other.key_)) {
  other.key_.clear();
}

BackupActivityMark& BackupActivityMark::operator=(BackupActivityMark&& other) noexcept {
  if (this != &other) {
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
  if (found != board().by_folder.end()) found->second = activity;
}

void add_backup_bytes_done(const std::filesystem::path& data_directory, std::uint64_t bytes) {
  std::lock_guard guard(board().mutex);
  const auto found = board().by_folder.find(folder_key(data_directory));
  if (found != board().by_folder.end()) found->second.bytes_done += bytes;
}

std::optional<BackupActivity> current_backup_activity(const std::filesystem::path& data_directory) {
  std::lock_guard guard(board().mutex);
  const auto found = board().by_folder.find(folder_key(data_directory));
  if (found == board().by_folder.end()) return std::nullopt;
  return found->second;
}

}  // namespace tolvane::backup
