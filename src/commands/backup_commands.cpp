/*
 * Connects the page's backup commands to the backup functions. The prepare functions decode
 * arguments and fetch state at once, so a bad argument or missing state refuses the command, and
 * return a job for the work itself. A job turns its result into JSON through the serialize
 * functions and its error into a sentence for a person. Two functions word errors:
 * failed_backup_sentence for a backup that could not be made, and backup_error_user_message for
 * restores and the history listing, which hands a failed safety backup to the former. History rows
 * keep technical text, which is turned back into an error and worded the same way.
 */
#include "commands/backup_commands.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "backup/attachment_notes.h"
#include "backup/backup_writer.h"
#include "commands/repository_command.h"
#include "commands/staff_session_commands.h"
#include "repository/imports/unstarted_import.h"
#include "runtime/logging.h"
#include "util/disk_full.h"
#include "util/text.h"
#include "util/thread_priority.h"
#include "util/white_space.h"

namespace tolvane::commands {
namespace {

using backup::BackupError;
using backup::BackupErrorKind;

constexpr std::uint32_t kDefaultHistoryRows = 100;

constexpr std::string_view kAlreadyRunning = "Another backup or restore is already running. Please wait and try again.";
constexpr std::string_view kNotCompleted =
    "Tolvane could not complete the backup operation. No data was intentionally discarded. Open the logs folder for "
    "technical details.";
constexpr std::string_view kDataUnchanged = "The current shop data was not changed.";

// A path as JSON text; a path that is not UTF-8 makes the answer fail.
Json path_json(const std::filesystem::path& path) {
  // The throw comes while the answer is being built, inside the jobs below, where run_joined
  // catches it and answers with its own sentence.
  Json text(path.native());
  (void)text.dump();  // throws the JSON writer's error for text that is not UTF-8
  return text;
}

template <typename T>
Json optional_json(const std::optional<T>& value) {
  // An empty optional becomes null rather than a missing key, so the answer keeps the same set of
  // keys.
  return value ? Json(*value) : Json(nullptr);
}

backup::BackupKind decode_kind(const CommandArguments& arguments) {
  // No kind, or null, means a manual backup. A text that is not a known kind stops the command
  // while it is being prepared, before there is a job; refuse does not return, so nothing follows
  // it.
  const auto text = arguments.optional_text("kind");
  if (!text) return backup::BackupKind::manual;
  if (const auto kind = backup::parse_backup_kind_text(*text)) return *kind;
  arguments.refuse("kind", fmt::format("unknown variant `{}`, expected one of `manual`, `automatic`, `pre_import`, "
                                       "`pre_migration`, `pre_restore`",
                                       *text));
}

// The file a pre-import backup is made for, trimmed; none for any other kind
// or when the page names none.
std::optional<std::string> decode_import_file(const CommandArguments& arguments, backup::BackupKind kind) {
  // Read before the kind is looked at, so a sourceFilename that is not a string is refused even
  // for a manual backup, where the name would go unused.
  const auto name = arguments.optional_text("sourceFilename");
  if (kind != backup::BackupKind::pre_import || !name) return std::nullopt;
  std::string trimmed(trim_white_space(*name));
  // A name of nothing but white space counts as none, and no note is made for it.
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// Until the import itself runs, the next start can tell that it never did.
// Without the note the import still goes ahead, so a failure is only logged.
void note_import_awaiting_run(const std::filesystem::path& database_file, const std::string& import_file,
                              const backup::BackupCreated& created) {
  auto noted = repository::note_unstarted_import(
      database_file, {import_file, created.history_id, created.manifest.created_at_unix_ms});
  if (!noted)
    runtime::log_for("tolvane_lib::runtime")
        ->warn("could not note the pre-import backup of {} for the import still to run: {}", import_file,
               noted.error());
}

std::uint32_t decode_limit(const CommandArguments& arguments) {
  const auto limit = arguments.optional_whole("limit");
  if (!limit) return kDefaultHistoryRows;
  // Both ends are tested on the 64-bit value before it is narrowed; otherwise 4294967296 would
  // turn into 0 and -1 into 4294967295. A limit of 0 is accepted and passed on as it stands, not
  // replaced by the default.
  if (*limit < 0 || *limit > std::numeric_limits<std::uint32_t>::max())
    arguments.refuse("limit", "invalid value: expected u32");
  return static_cast<std::uint32_t>(*limit);
}

// `what` is set in the middle of the sentence, so it must be a clause without a full stop, such as
// "x does not match its checksum".
std::string integrity_failure(std::string_view what) {
  return fmt::format("The backup failed its integrity check: {}. The current shop data was not changed.", what);
}

// The picked archive cannot be read back as it was written: the person is
// told which file, and that it is the file, not Tolvane, that is at fault.
std::string damaged_archive_sentence(const BackupError& error) {
  // The sentence shows the file's name without its folder.
  const std::string file = path_text(error.damaged_archive.filename());
  // A Zip error concerns the archive as a whole, so no part of it can be named; the other kinds go
  // on to name one.
  if (error.kind == BackupErrorKind::Zip)
    return fmt::format(
        "The file ‘{}’ is damaged or cut short, or it is not a Tolvane backup: it cannot be read as a backup "
        "archive. Nothing was restored; the current shop data was not changed.",
        file);
  // An Io error carries the part in io_path, the other kinds in detail.
  const std::string part = error.kind == BackupErrorKind::Io ? path_text(error.io_path) : error.detail;
  return fmt::format(
      "The file ‘{}’ is damaged: its part {} cannot be read back as it was written. Nothing was restored; the "
      "current shop data was not changed.",
      file, part);
}

// The path below the attachments folder of the file `error` names by its
// entry or by that path.
std::string attachment_path(const BackupError& error) {
  // The detail may be an archive entry, with the prefix, or a path already below the folder.
  // Without the prefix both give the same path, which serves to look the file up in the records
  // and to stand behind "attachments/" in a sentence.
  std::string_view relative_path = error.detail;
  if (relative_path.starts_with(backup::kAttachmentsPrefix))
    relative_path.remove_prefix(backup::kAttachmentsPrefix.size());
  return std::string(relative_path);
}

// That file, as the records of `database_file` describe it.
std::string described_attachment(const std::filesystem::path& database_file, const BackupError& error) {
  // A named local, because the span passed on refers to it during the call. front() relies on one
  // path in giving one description out.
  const std::string path = attachment_path(error);
  return backup::describe_attachments(database_file, std::span(&path, 1)).front();
}

// Out of room on the disk of the data or of the backups.
bool is_disk_full(const BackupError& error) { return names_disk_full(error.technical_text()); }

// Why a backup could not be made, as a person is told it: when it was asked
// for, in its history row, and when it was a restore's safety backup. Before
// a backup went on without them, a missing or changed attachment stopped it;
// older history rows still tell so.
std::string failed_backup_sentence(const std::filesystem::path& database_file, const BackupError& error) {
  // Recognised by the error's technical text rather than its kind, so it is tested before the
  // switch: a full disk reported under a kind with no case below would otherwise get only the
  // general sentence.
  if (is_disk_full(error)) return fmt::format("{} {}", disk_full_sentence("The backup stopped"), kDataUnchanged);
  switch (error.kind) {
    case BackupErrorKind::OperationInProgress:
      return std::string(kAlreadyRunning);
    case BackupErrorKind::AttachmentMetadataMismatch:
      return fmt::format(
          "The backup stopped: {} is no longer the file Tolvane stored (attachments/{} has changed since). {}",
          described_attachment(database_file, error), attachment_path(error), kDataUnchanged);
    case BackupErrorKind::MissingAttachment:
      return fmt::format("The backup stopped: {} was missing from the attachments folder. {}",
                         described_attachment(database_file, error), kDataUnchanged);
    case BackupErrorKind::AttachmentsFolderLink:
      return fmt::format(
          "The backup stopped: the attachments folder is a link to ‘{}’, and Tolvane backs up only a folder of its "
          "own, never what a link leads to. Put that folder in the link's place, then try again. {}",
          error.detail, kDataUnchanged);
    case BackupErrorKind::WalkDirectory:
      return fmt::format("The backup stopped: Tolvane could not read the attachments folder. {}", kDataUnchanged);
    // While a backup is made this kind concerns the attachments folder. backup_error_user_message
    // gives the same kind a different sentence, about the archive picked for a restore, so the two
    // switches cannot be merged.
    case BackupErrorKind::UnsafePath:
      return fmt::format(
          "The backup stopped: the attachments folder holds something Tolvane cannot back up safely (a link, a "
          "folder it cannot read, or a name Windows cannot hold). {}",
          kDataUnchanged);
    default:
      return std::string(kNotCompleted);
  }
}

// What a history row tells: a failed row keeps its error's technical text,
// which becomes the sentence of its failure; other rows keep their sentence.
std::string history_message(const std::filesystem::path& database_file, const backup::BackupHistoryEntry& entry) {
  // Rows of any other status already hold a sentence and pass through unchanged.
  if (entry.status != "failed") return entry.failure_message;
  // The sentence is made at each listing, so an attachment is described from the database as it is
  // then. Text that cannot be read back as an error gives the general sentence.
  const auto error = BackupError::from_technical_text(entry.failure_message);
  return error ? failed_backup_sentence(database_file, *error) : std::string(kNotCompleted);
}

void log_backup_failure(const BackupError& error) {
  runtime::log_for("tolvane_lib::runtime")->error("backup operation failed: {}", error.technical_text());
}

// Runs a command's blocking job; a job that cannot complete at all is logged
// as not joined and answered with `sentence`.
template <typename Job>
CommandReply run_joined(const char* what, const char* sentence, Job&& job) {
  try {
    // A job returns its expected failures as replies of its own; `sentence` answers only for what
    // it throws. The exception's text goes to the log and not to the page.
    return job();
  } catch (const std::exception& error) {
    runtime::log_for("tolvane_lib::runtime")->error("{} could not be joined: {}", what, error.what());
  } catch (...) {
    runtime::log_for("tolvane_lib::runtime")->error("{} could not be joined: unknown failure", what);
  }
  return CommandReply::failure(sentence);
}

}  // namespace

// Logs the error, then tries its marks before its kind: a damaged archive, files left out of the
// safety backup, a full disk, the safety backup as a whole. The marks tell where the failure
// happened, which the kind alone cannot, so the order of these tests decides which sentence a
// person gets.
std::string backup_error_user_message(const BackupError& error, const std::filesystem::path& database_file) {
  log_backup_failure(error);
  // A path set here means the picked archive itself is at fault. Tested later, an Io or Zip error
  // would reach the default case and lose the file's name.
  if (!error.damaged_archive.empty()) return damaged_archive_sentence(error);
  // error.detail stands as a sentence of its own in the middle, and the words after it refer back
  // to what it names.
  if (error.left_out_of_safety_backup)
    return fmt::format(
        "Nothing was restored: the safety backup of the current shop data could not hold everything in the "
        "attachments folder, and a restore replaces that folder. {} Move what it names out of the attachments folder "
        "and try again. {}",
        error.detail, kDataUnchanged);
  // A restore's own steps; a safety backup's full disk is told as the backup's.
  if (!error.in_safety_backup && is_disk_full(error))
    return fmt::format("{} {}", disk_full_sentence("Nothing was restored"), kDataUnchanged);
  // The inner sentence tells why. For a full disk during the safety backup the test above is
  // skipped, and failed_backup_sentence says that the backup stopped for want of room, after the
  // words that nothing was restored.
  if (error.in_safety_backup)
    return fmt::format("Nothing was restored: the safety backup of the current shop data could not be made first. {}",
                       failed_backup_sentence(database_file, error));
  switch (error.kind) {
    case BackupErrorKind::OperationInProgress:
      return std::string(kAlreadyRunning);
    // The detail holds the whole path of the file; only its last part is shown.
    case BackupErrorKind::ShopDatabaseFile:
      return fmt::format(
          "Tolvane cannot restore from ‘{}’: it is the shop's own database file, not a backup. Nothing was restored; "
          "the current shop data was not changed.",
          path_text(std::filesystem::path(error.detail).filename()));
    case BackupErrorKind::InvalidArchive:
    case BackupErrorKind::UnsafePath:
      return fmt::format("That file is not a safe Tolvane backup: {}", error.detail);
    case BackupErrorKind::UnsupportedFormatVersion:
    case BackupErrorKind::UnsupportedSchemaVersion:
      return fmt::format("This Tolvane backup is not compatible with this version. {}", error.technical_text());
    case BackupErrorKind::ChecksumMismatch:
      return integrity_failure(fmt::format("{} does not match its checksum", error.detail));
    // Here the attachment is missing from the archive being restored; in failed_backup_sentence
    // the same kind means a file missing from the attachments folder. The next case differs in the
    // same way.
    case BackupErrorKind::MissingAttachment:
      return integrity_failure(fmt::format("the attachment {} is not in it", error.detail));
    case BackupErrorKind::AttachmentMetadataMismatch:
      return integrity_failure(
          fmt::format("the attachment {} does not match what Tolvane recorded for it", error.detail));
    // Makes no promise that the data is unchanged, since part of the restore may still be in
    // place, and points to the safety backup instead.
    case BackupErrorKind::RollbackFailed:
      return "Tolvane could not finish restoring or completely roll back. Stop using the data and contact support; "
             "the safety backup remains available.";
    default:
      return std::string(kNotCompleted);
  }
}

// Also nested in a restore's answer as its safety backup, so a key changed here changes both
// answers.
Json serialize_backup_created(const backup::BackupCreated& created) {
  return Json{{"path", path_json(created.path)},
              {"archive_sha256", created.archive_sha256},
              {"archive_size_bytes", created.archive_size_bytes},
              {"history_id", optional_json(created.history_id)},
              {"manifest", backup::backup_manifest_to_json(created.manifest)},
              {"attachments_note", created.attachments_note}};
}

// Passes failure_message on as it finds it. The caller must first replace a failed row's technical
// text through history_message, as prepare_list_backups does.
Json serialize_backup_history_entry(const backup::BackupHistoryEntry& entry) {
  return Json{{"id", entry.id},
              {"kind", backup::backup_kind_text(entry.kind)},
              {"status", entry.status},
              {"archive_path", entry.archive_path ? path_json(*entry.archive_path) : Json(nullptr)},
              {"archive_size_bytes", optional_json(entry.archive_size_bytes)},
              {"sha256", optional_json(entry.sha256)},
              {"schema_version", entry.schema_version},
              {"started_at_unix_ms", entry.started_at_unix_ms},
              {"completed_at_unix_ms", optional_json(entry.completed_at_unix_ms)},
              {"failure_message", entry.failure_message},
              {"stamped_ahead", entry.stamped_ahead}};
}

// Two manifests travel in this answer: that of the restored archive and, inside safety_backup,
// that of the backup of the data it replaced.
Json serialize_restore_outcome(const backup::RestoreOutcome& outcome) {
  return Json{{"restored_from", path_json(outcome.restored_from)},
              {"restored_manifest", backup::backup_manifest_to_json(outcome.restored_manifest)},
              {"safety_backup", serialize_backup_created(outcome.safety_backup)},
              {"history_recorded", outcome.history_recorded},
              {"attachments_note", outcome.attachments_note}};
}

Json serialize_backup_activity(const std::optional<backup::BackupActivity>& activity,
                               std::optional<backup::RestoreStep> step) {
  // The activity and the step come from two separate calls, so a step may arrive without an
  // activity; it is then left out and the answer says that nothing is running.
  if (!activity)
    return Json{{"running", false}, {"kind", nullptr},  {"stage", nullptr},
                {"bytes_done", 0},  {"bytes_total", 0}, {"restore_step", nullptr}};
  // An activity without a kind is running but not writing a backup, so kind and stage are null.
  // The step is given independently of this and can appear beside a kind.
  const bool writing = activity->kind.has_value();
  return Json{{"running", true},
              {"kind", writing ? Json(backup::backup_kind_text(*activity->kind)) : Json(nullptr)},
              {"stage", writing ? Json(backup::backup_stage_text(activity->stage)) : Json(nullptr)},
              {"bytes_done", activity->bytes_done},
              {"bytes_total", activity->bytes_total},
              {"restore_step", step ? Json(backup::restore_step_text(*step)) : Json(nullptr)}};
}

CommandJob prepare_backup_status(const CommandArguments& arguments) {
  // The capture is evaluated while the command is prepared, so state that is not registered
  // refuses the command here rather than in the job.
  return [application = arguments.application()] {
    return CommandReply::success(
        serialize_backup_activity(backup::current_backup_activity(application->backup.data_directory),
                                  backup::current_restore_step(application->backup.data_directory)));
  };
}

CommandJob prepare_create_backup(const CommandArguments& arguments) {
  const backup::BackupKind kind = decode_kind(arguments);
  // Needs the kind decoded above, because a file name counts only for a pre-import backup.
  auto import_file = decode_import_file(arguments, kind);
  return [application = arguments.application(), kind, import_file = std::move(import_file)] {
    // The inner job may capture by reference: run_joined calls it before returning, while the
    // outer job's captures still exist.
    return run_joined("backup task", "Tolvane could not start the backup. Please try again.", [&] {
      auto created = run_beside_the_desk([&] { return backup::run_backup_under_lock(application->backup, kind); });
      if (!created) {
        // Logged here because failed_backup_sentence only words the error, whereas
        // backup_error_user_message also logs it. Using the former makes the answer read like the
        // history row of a failed backup.
        log_backup_failure(created.error());
        return CommandReply::failure(failed_backup_sentence(application->database.path, created.error()));
      }
      // Done only once the backup exists, since the note carries its history id and creation time.
      // The reply is a success whether or not the note could be made.
      if (import_file) note_import_awaiting_run(application->database.path, *import_file, *created);
      return CommandReply::success(serialize_backup_created(*created));
    });
  };
}

CommandJob prepare_list_backups(const CommandArguments& arguments) {
  const std::uint32_t limit = decode_limit(arguments);
  // Copies the backup paths alone, so this job does not hold on to the application state.
  return [paths = arguments.application()->backup, limit] {
    return run_joined("backup history task", "Tolvane could not load backup history. Please try again.", [&] {
      auto entries = backup::list_backup_history(paths, limit);
      if (!entries) return CommandReply::failure(backup_error_user_message(entries.error(), paths.database_file));
      // Starts as an array so that an empty history answers [] and not null.
      Json rows = Json::array();
      for (auto& entry : *entries) {
        // Replaced before the row is serialized, so the page gets a sentence where the history
        // holds technical text.
        entry.failure_message = history_message(paths.database_file, entry);
        rows.push_back(serialize_backup_history_entry(entry));
      }
      return CommandReply::success(std::move(rows));
    });
  };
}

CommandJob prepare_restore_backup(const CommandArguments& arguments) {
  // Only the presence and type of the path are checked here; a file that is missing or is no
  // backup shows up as the restore's error, once the job runs.
  std::filesystem::path archive_path = arguments.required_text("archivePath");
  return [application = arguments.application(), session = arguments.session(), archive_path] {
    return run_joined(
        "restore task", "Tolvane could not start the restore. The current shop data was not changed.", [&] {
          // Asked in the job, right before the restore, so the session and the shop count as they
          // are then and not as they were when the command was prepared. It has to come first:
          // afterwards the database would be the restored one.
          if (auto refused = staff_rule_refusal(application->database.path, *session, "data.manage"))
            return CommandReply::failure(std::move(*refused));
          auto outcome =
              run_beside_the_desk([&] { return backup::restore_backup_archive(application->backup, archive_path); });
          // Returns before the session is ended, so after a failed restore this job leaves the
          // staff session as it was.
          if (!outcome)
            return CommandReply::failure(backup_error_user_message(outcome.error(), application->database.path));
          // The shop the session was granted in is gone; the
          // restored one may not hold its member, or not alike.
          end_staff_session(*session);
          // Built after the session has ended, so a throw from path_json cannot leave the old
          // session open on the restored shop.
          return CommandReply::success(serialize_restore_outcome(*outcome));
        });
  };
}

}  // namespace tolvane::commands
