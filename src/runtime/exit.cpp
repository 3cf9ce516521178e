#include "runtime/exit.h"

#include <algorithm>

#include "backup/backup_activity.h"
#include "backup/backup_schedule.h"
#include "backup/backup_writer.h"
#include "runtime/logging.h"
#include "runtime/support_session.h"

namespace tolvane::runtime {

ExitBackupProgress describe_exit_backup_progress(const std::optional<backup::BackupActivity>& activity) {
  // No activity yet: the exit backup waits for the lock, held by another process.
  if (!activity) return {"Waiting for the backup to begin…", std::nullopt};
  switch (activity->stage) {
    case backup::BackupStage::copying_database:
      return {"Copying the shop database…", std::nullopt};
    case backup::BackupStage::packing: {
      if (activity->bytes_total == 0) return {"Packing the database and files…", std::nullopt};
      const double fraction =
          std::min(1.0, static_cast<double>(activity->bytes_done) / static_cast<double>(activity->bytes_total));
      return {"Packing the database and files…", fraction};
    }
    case backup::BackupStage::checking_copy:
      return {"Checking the copy of the shop database…", std::nullopt};
    case backup::BackupStage::checking:
      return {"Checking the finished archive…", std::nullopt};
    case backup::BackupStage::holding:
      break;
  }
  return {"Starting the backup…", std::nullopt};
}

std::optional<ExitBackupProgress> exit_backup_progress(const ManagedState& state) {
  const auto application = state.application();
  if (!application) return std::nullopt;
  return describe_exit_backup_progress(backup::current_backup_activity(application->backup.data_directory));
}

void reopen_after_exit_backup(const ManagedState& state) {
  if (const auto triggers = state.triggers()) triggers->exit_backup_handled = false;
}

void run_exit_backup_then_exit(const BackupPaths& paths, const ExitApplication& exit_application) {
  // A backup or restore still running when the window closed is waited for,
  // so the exit backup is made after it, of the data it leaves. Nobody works
  // at the desk while it closes: this backup keeps the whole machine.
  auto created = backup::run_backup_under_lock(paths, backup::BackupKind::automatic, platform::LockWait::until_free);
  if (!created) log_for("tolvane_lib")->warn("on-exit backup failed: {}", created.error().technical_text());
  exit_application(0);
}

ExitDecision handle_exit_requested(const ManagedState& state, const ExitRequest&, TaskPool& pool,
                                   ExitApplication exit_application) {
  // Only the first exit request of the process is looked at (the swap is
  // atomic, so two requests arriving together are told apart).
  const auto triggers = state.triggers();
  if (!triggers || triggers->exit_backup_handled.exchange(true)) return ExitDecision::proceed;
  const auto application = state.application();
  if (!application) return ExitDecision::proceed;
  if (const auto service = state.service()) end_support_session_left_open(*application, *service);
  const auto schedule = backup::read_backup_schedule(application->database.path);
  if (!schedule || !schedule->on_exit) return ExitDecision::proceed;
  pool.post([paths = application->backup, exit_application = std::move(exit_application)] {
    run_exit_backup_then_exit(paths, exit_application);
  });
  return ExitDecision::hold;
}

}  // namespace tolvane::runtime
