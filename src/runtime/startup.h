#pragma once
// Start-up: claim the data directory for this process, lay it out, finish a
// restore that was cut short, open and upgrade the shop database, and register
// the managed state. Runs once, on a thread of the shell's own while the
// window already shows the page; the page's commands wait until it has ended.
//
//   ManagedState state;
//   auto lock = start_runtime(state, platform_directories(), pool);  // held until the process ends
//   if (!lock) fail_start_up(lock.error());  // e.g. "Tolvane is already open on this computer."
//
// Directories created stay when a later step fails; schema generations that
// were committed stay applied.

#include <filesystem>
#include <string>
#include <string_view>

#include "backup/interrupted_restore.h"
#include "platform/instance_lock.h"
#include "runtime/state.h"
#include "runtime/task_pool.h"
#include "util/expected.h"

namespace tolvane::runtime {

inline constexpr std::string_view kProductName = "Tolvane";
inline constexpr std::string_view kDatabaseFileName = "tolvane.sqlite3";
inline constexpr std::string_view kInstanceLockFileName = ".tolvane.lock";
inline constexpr std::string_view kAlreadyOpenSentence = "Tolvane is already open on this computer.";

// The two folders the shell resolves for the application, or why it could not.
struct ShellDirectories {
  Expected<std::filesystem::path, std::string> data_directory;
  Expected<std::filesystem::path, std::string> logs_directory;
};

// The platform's folders for this application.
ShellDirectories platform_directories();

// The folders of an installation whose data and logs live where given.
RuntimePaths runtime_paths_for(const std::filesystem::path& data_directory,
                               const std::filesystem::path& logs_directory);

// Creates `path` with its missing parents, each new one owner-only (0700); an
// existing directory is success.
// Fails with "Tolvane could not create its {role} directory at {path}: {error}".
[[nodiscard]] Expected<void, std::string> ensure_data_subdirectory(const std::filesystem::path& path,
                                                                   std::string_view role_word);

// Creates the data directory when missing and locks it for this process
// (kInstanceLockFileName in it), before anything in it is read or written.
// While another process holds it, fails with kAlreadyOpenSentence and has
// changed nothing. Keep the lock until the process ends; a process that dies
// loses it with its open files, so a crash never blocks the next start.
[[nodiscard]] Expected<platform::InstanceLock, std::string> claim_data_directory(const ShellDirectories& directories);

// The rest of start-up, once the data directory is claimed; the error is the
// text the shell reports. A restore cut short by a crash or a failed rollback
// is undone or finished before the database is opened
// (backup/interrupted_restore.h), and the page is told when one was undone
// or had stopped before its swap (restore_cut_short_at_start); a database that has gone missing
// from a folder that had one, was emptied there, is damaged or read-only for
// this user is refused with a sentence that names the backups folder, also
// kept in the log, and neither replaced by an empty shop nor changed, its
// mode, the record of its identity and the note of a clean end included
// (database_presence.h); a record that cannot be written (a full disk) stops
// the start too, before anything is written; only then are the data and log folders
// and everything in them made owner-only (util/private_files.h). A support
// session a crash left open is ended (support_session.h). When the shop's schedule asks for daily backups
// and one is due, the start-up backup is started on `pool` in the background.
[[nodiscard]] Expected<void, std::string> setup_runtime_on_app_start(ManagedState& state,
                                                                     const ShellDirectories& directories,
                                                                     TaskPool& pool);

// The counterpart of a start that succeeded, once every task has ended and
// before the lock is let go: closes the shop's idle connections, waiting a
// little for any still in use, and notes the file as this process leaves it
// (clean_end_note.h), so that the next start need not check its foreign keys
// again. Does nothing for a state that never started.
void end_runtime(const ManagedState& state);

// What this process's start-up found of a restore that a crash or a power
// cut had cut short: none, one stopped before its swap (nothing replaced),
// one whose swap it undid (the shop data from before it put back), or one
// whose clean-up it finished. The page tells the person of the first two
// (runtime_information).
[[nodiscard]] backup::InterruptedRestore restore_cut_short_at_start();

// claim_data_directory, then setup_runtime_on_app_start: the whole start-up
// of a process that serves the shop. Answers the lock to hold until the
// process ends.
[[nodiscard]] Expected<platform::InstanceLock, std::string> start_runtime(ManagedState& state,
                                                                          const ShellDirectories& directories,
                                                                          TaskPool& pool);

}  // namespace tolvane::runtime
