#pragma once
// What this process's backup or restore is doing right now, so a screen that
// opens while one runs (or comes back to it) can show it instead of offering
// a second one that the operation lock would refuse.
//
//   auto lock = acquire_backup_operation_lock(paths.data_directory);  // marks the folder busy
//   report_backup_progress(paths.data_directory, {kind, BackupStage::packing, done, total});
//   report_restore_step(paths.data_directory, RestoreStep::reading_archive, archive_bytes);
//   current_backup_activity(paths.data_directory);  // what the page is told
//   // the mark goes with the lock
//
// One data folder has one owning process (its instance lock), so every backup
// or restore of that folder runs here and is seen here. Any thread may call.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "backup/manifest.h"

namespace tolvane::backup {

// Copying the live database, packing the payload into the archive, waiting
// for the check of the copied database (which runs while packing) once the
// packing is done, reading the archive back. `holding` is the lock held with
// no writer step reported yet (a restore checking its archive, for one).
enum class BackupStage { holding, copying_database, packing, checking_copy, checking };

[[nodiscard]] std::string_view backup_stage_text(BackupStage stage);

// The steps of a restore, in order: reading the archive (its entries unpacked
// and proven against the manifest), checking the restored copy of the
// database, the safety backup of the current data (the writer reports its own
// steps meanwhile), swapping the restored data in, checking the installed copy.
enum class RestoreStep { reading_archive, checking_restored_copy, safety_backup, swapping, checking_installed_copy };

[[nodiscard]] std::string_view restore_step_text(RestoreStep step);

struct BackupActivity {
  std::optional<BackupKind> kind;  // absent until a writer reports
  BackupStage stage = BackupStage::holding;
  std::uint64_t bytes_done = 0;   // payload bytes packed so far
  std::uint64_t bytes_total = 0;  // payload bytes to pack; 0 when not known yet
};

// Marks a data folder busy for as long as it lives; held by the operation lock.
class BackupActivityMark {
 public:
  explicit BackupActivityMark(const std::filesystem::path& data_directory);
  BackupActivityMark(BackupActivityMark&& other) noexcept;
  BackupActivityMark& operator=(BackupActivityMark&& other) noexcept;
  BackupActivityMark(const BackupActivityMark&) = delete;
  BackupActivityMark& operator=(const BackupActivityMark&) = delete;
  ~BackupActivityMark();

 private:
  void clear() noexcept;
  std::string key_;  // empty once moved from
};

// Replaces what the folder's running operation reports, keeping the step of
// the restore it may run within; ignored when the folder is not marked busy.
void report_backup_progress(const std::filesystem::path& data_directory, const BackupActivity& activity);

// Starts a restore's step, with the bytes it reads when it reads the archive
// (0 otherwise): no writer step, nothing done yet.
void report_restore_step(const std::filesystem::path& data_directory, RestoreStep step, std::uint64_t bytes_total = 0);

// Adds packed, or read, bytes to the folder's running operation.
void add_backup_bytes_done(const std::filesystem::path& data_directory, std::uint64_t bytes);

// The folder's running backup or restore; none when nothing runs.
[[nodiscard]] std::optional<BackupActivity> current_backup_activity(const std::filesystem::path& data_directory);

// The step of the folder's running restore; none when no restore runs.
[[nodiscard]] std::optional<RestoreStep> current_restore_step(const std::filesystem::path& data_directory);

}  // namespace tolvane::backup
