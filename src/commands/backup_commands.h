#pragma once
// The backup commands the page invokes:
//
//   create_backup {kind?, sourceFilename?} → BackupCreated  (kind "manual" when absent or null)
//   list_backups {limit?}       → [BackupHistoryEntry]  (100 rows when absent or null)
//   restore_backup {archivePath} → RestoreOutcome
//   backup_status {}             → {running, kind, stage, bytes_done, bytes_total}
//
// A pre_import backup names the file it is made for (sourceFilename), so
// that an import the window's closing kept from running is told at the next
// start (repository/imports/unstarted_import.h); other kinds ignore the name.
// backup_status is synchronous: it reads what this process's running backup
// or restore reports (kind and stage null when none runs or no writer step is
// under way), so a screen can show a backup started anywhere in the program.
// Asynchronous: prepared on the calling thread, run on the worker pool. The
// answers are snake_case records whose optional keys are sent as null. A
// failure is logged with its technical text and answered with one sentence
// (backup_error_user_message); a failed backup's history row, which keeps the
// technical text, is listed with the sentence of its failure. restore_backup
// replaces all of the shop's data, so while the shop requires sign-in it needs
// a signed-in member with the permission `data.manage`, like the other
// whole-data operations.

#include <filesystem>
#include <optional>
#include <string>

#include "backup/backup_activity.h"
#include "backup/backup_created.h"
#include "backup/backup_error.h"
#include "backup/backup_history.h"
#include "backup/restore_job.h"
#include "commands/router.h"
#include "util/json.h"

namespace tolvane::commands {

CommandJob prepare_create_backup(const CommandArguments& arguments);
CommandJob prepare_list_backups(const CommandArguments& arguments);
CommandJob prepare_restore_backup(const CommandArguments& arguments);
CommandJob prepare_backup_status(const CommandArguments& arguments);

// Logs the error's technical text (error level, `tolvane_lib::runtime`) and
// answers the sentence for the user; an attachment a sentence names is
// described from the records of the shop database at `database_file`. A
// restore whose safety backup failed is told so: the archive it was given is
// not blamed for the current data.
[[nodiscard]] std::string backup_error_user_message(const backup::BackupError& error,
                                                    const std::filesystem::path& database_file);

[[nodiscard]] Json serialize_backup_created(const backup::BackupCreated& created);
[[nodiscard]] Json serialize_backup_history_entry(const backup::BackupHistoryEntry& entry);
[[nodiscard]] Json serialize_restore_outcome(const backup::RestoreOutcome& outcome);
// The running backup or restore, with the restore's step while one runs.
[[nodiscard]] Json serialize_backup_activity(const std::optional<backup::BackupActivity>& activity,
                                             std::optional<backup::RestoreStep> step);

}  // namespace tolvane::commands
