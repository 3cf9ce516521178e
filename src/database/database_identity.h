#pragma once
// Which database file a write-ahead log was written for. SQLite applies any
// -wal it finds beside a database file as it opens it: a log left by a crash
// beside a file that was since copied over by hand (another shop's, or an
// older or newer copy of the same shop) would put one file's pages into
// another, and the result may well pass every check while showing the wrong
// shop. So the running program keeps a record beside the data of the file it
// writes to: its identity (device, inode, size and modification time; any
// write, and any copy of another state put in its place, changes the size or
// the time), the digest of its first page and the salts of its log. Start-up
// lets an open apply a log only when the file is still the one recorded: the
// same size, time to the nanosecond and first page, wherever it now lies (a
// folder copied whole with its times kept, to another disk or computer, is
// the same shop), beside the recorded log or the one SQLite began after it.
// A copy that took new times (cp -r) is accepted only when the file and its
// log both left the places recorded, as a folder copied whole does, with the
// same size, first page and log: a file put back by hand beside the log that
// stayed, or a file merely touched, is not shown to be the log's.
//
//   // start-up, before anything opens the file
//   if (judge_write_ahead_log(database, record) == LogVerdict::not_shown) refuse(...);
//   keep_database_identity(database, record, write_durably);  // recorded as "may change"
//   ... open, migrate ...
//   settle_database_identity();                               // recorded as it is
//
// Between the two, and while a checkpoint copies the log into the file, the
// record says the file may be changing; a start after a crash there accepts
// the file when it is the same file (device and inode) whose first page is
// the recorded one or one of the log's. Otherwise the record is kept current
// on the way: before a change commits to a file or a log that differs from
// the record (a restore put another file in its place, the last connection's
// close checkpointed the log into it and took the log away), the record is
// written again, and the change is refused when it cannot be (a full disk);
// after a change that began the log anew, its salts are;
// the checkpoints of the live file run from here (every 1,000 pages, as
// SQLite's own would), recorded before and after; and a hold of every
// connection (a restore, the end) records that the closing connections may
// checkpoint.
//
// Any thread; the record is written under one lock.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "database/sqlite.h"
#include "database/write_ahead_log.h"
#include "util/file_identity.h"

namespace tolvane::database {

// Writes a small file whole and durably (a `.part` sibling, synced, renamed,
// the folder synced); the program's is backup::FileSystem::write_file_durably.
using DurableWrite = std::function<std::error_code(const std::filesystem::path& file, std::string_view bytes)>;

enum class LogVerdict {
  nothing_to_apply,  // no -wal, or none with a committed frame SQLite would read
  written_for_it,    // the record shows the log belongs to this very file
  not_shown,         // no record, or one of another file or another log
};

// Whether the -wal beside `database` (beside the file a link points to) may
// be applied to it, by the record at `record`. Reads the database's first
// page and the log; changes nothing.
[[nodiscard]] LogVerdict judge_write_ahead_log(const std::filesystem::path& database,
                                               const std::filesystem::path& record);

// Whether the file, and its log where it holds changes, are as the running
// program last recorded them once start-up had checked the file: nothing else
// has written the file since, and the log is the recorded one or the one
// SQLite began after it. Every change since then ran with foreign keys
// enforced, so after an unclean end such a file names no record that is gone,
// as after a clean end (runtime/clean_end_note.h). Reads; changes nothing.
[[nodiscard]] bool left_as_last_settled(const std::filesystem::path& database, const std::filesystem::path& record);

// From now on keeps the record at `record` for `database` (whose live-data
// gate key is the path lexically normalised), written with `write`; writes it
// now as may-be-changing. Connections opened before to any file are left out.
[[nodiscard]] std::error_code keep_database_identity(const std::filesystem::path& database,
                                                     const std::filesystem::path& record, DurableWrite write);

// Records the kept file as it is now, once start-up has checked it; until
// then every record of it says it may be changing. Only while nothing
// checkpoints it.
[[nodiscard]] std::error_code settle_database_identity();

// Which file on which disk: a copy is another one.
struct FilePlace {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FilePlace&) const = default;
};

// What the record holds.
struct DatabaseIdentityRecord {
  bool may_be_changing = true;  // a checkpoint may be copying the log into the file
  FileIdentity file;
  std::string first_page_digest;          // SHA-256, lower-case hexadecimal
  std::optional<WriteAheadLogSalts> log;  // none: no log with a valid header
  // The -wal file itself; none when there was none (and in records written
  // before it was kept).
  std::optional<FilePlace> log_file;

  bool operator==(const DatabaseIdentityRecord&) const = default;
};

// The record's text, and the record read back from it (none unless the text
// is exactly what database_identity_text writes).
[[nodiscard]] std::string database_identity_text(const DatabaseIdentityRecord& record);
[[nodiscard]] std::optional<DatabaseIdentityRecord> parse_database_identity(std::string_view text);

// For the openers of connection.h: makes a new read-write connection to the
// live file with gate key `key` keep the record current (see above), when it
// is the kept file; it then checkpoints from here instead of by SQLite's own
// hook.
void keep_identity_current(Connection& connection, const std::string& key);

// For the live-data gate: the connections to the file with gate key `key` are
// about to close, and the last one checkpoints the log into the file. False
// when the record could not say so (a full disk): they must then close
// without a checkpoint, leaving the file and its log as recorded.
[[nodiscard]] bool database_may_change(const std::string& key);

}  // namespace tolvane::database
