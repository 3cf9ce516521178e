#include "database/database_identity.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <sstream>

#include "database/database_file_start.h"
#include "database/untouched_look.h"
#include "util/files.h"
#include "util/sha256.h"

namespace tolvane::database {
namespace {

constexpr std::string_view kHeading = "Tolvane database identity 1\n";
// Far longer than any record: a longer file is not one.
constexpr std::size_t kLargestRecord = 512;
// SQLite's own checkpoint comes once the log holds this many pages.
constexpr int kCheckpointFrames = 1000;
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// The digest of the file's first page, whose header SQLite rewrites whenever
// a checkpoint changes the file's size, free pages, schema or counter. Read
// through SQLite, whose connections may hold the file meanwhile.
std::optional<std::string> first_page_digest(const std::filesystem::path& database) {
  const auto bytes = read_database_file_start(database, 65'536);
  if (!bytes) return std::nullopt;
  std::string_view page = *bytes;
  if (page.size() >= 18 && page.starts_with(kSqliteMagic)) {
    std::size_t size = (static_cast<unsigned char>(page[16]) << 8) | static_cast<unsigned char>(page[17]);
    if (size == 1) size = 65'536;
    page = page.substr(0, size);
  }
  return sha256_hex_of_bytes(page);
}

std::optional<FilePlace> place_of(const std::filesystem::path& file) {
  const auto identity = file_identity_of(file);
  if (!identity) return std::nullopt;
  return FilePlace{identity->device, identity->inode};
}

// The file's record as it is now; none when there is no file to describe.
std::optional<DatabaseIdentityRecord> describe(const std::filesystem::path& database, bool may_be_changing) {
  const auto file = file_identity_of(database);
  const auto digest = first_page_digest(database);
  if (!file || !digest) return std::nullopt;
  const std::filesystem::path log = write_ahead_log_path(database);
  return DatabaseIdentityRecord{may_be_changing, *file, *digest, read_write_ahead_log_salts(log), place_of(log)};
}

// The kept file and what was last written of it.
struct Keeper {
  std::mutex mutex;
  // Each keep begins a new one; connections of an earlier one are left alone.
  std::uintptr_t generation = 0;
  std::string key;
  std::filesystem::path database;
  std::filesystem::path record;
  DurableWrite write;
  std::optional<DatabaseIdentityRecord> written;
  // Until start-up has checked the file it keeps, every record says it may
  // be changing: a start cut short there must not leave the file as settled.
  bool settled = false;

  // Whether the record no longer says how the file and its log are now.
  bool stale() const {
    return !written || written->may_be_changing || file_identity_of(database) != written->file ||
           read_write_ahead_log_salts(write_ahead_log_path(database)) != written->log;
  }

  std::error_code record_now(bool may_be_changing) {
    const auto now = describe(database, may_be_changing);
    // No file yet: the first change records it before it commits.
    if (!now) return {};
    if (now == written) return {};
    if (const std::error_code error = write(record, database_identity_text(*now))) return error;
    written = now;
    return {};
  }
};

Keeper& keeper() {
  static Keeper kept;
  return kept;
}

bool of_kept_generation(void* generation) {
  return reinterpret_cast<std::uintptr_t>(generation) == keeper().generation;
}

// Before a change commits: the record must describe the file it lands in
// and the log it goes on (or, with none, that a new one begins). When it
// cannot be written (a full disk), the change is refused rather than kept
// where the next start could not place it: SQLite rolls it back.
int before_commit(void* generation) {
  Keeper& kept = keeper();
  std::lock_guard lock(kept.mutex);
  if (!of_kept_generation(generation) || !kept.stale()) return 0;
  return kept.record_now(!kept.settled) ? 1 : 0;
}

// After a change committed: a log begun anew is recorded, and a long log is
// checkpointed between two records. A log begun anew that cannot be recorded
// is still the recorded one's successor, which a start accepts; the next
// change waits for its record. A log that cannot be recorded as being
// checkpointed stays in the log until it can.
int after_commit(void* generation, sqlite3* connection, const char* schema, int frames) {
  Keeper& kept = keeper();
  std::lock_guard lock(kept.mutex);
  if (!of_kept_generation(generation)) return SQLITE_OK;
  if (kept.stale()) (void)kept.record_now(!kept.settled);
  if (frames >= kCheckpointFrames && !kept.record_now(true)) {
    sqlite3_wal_checkpoint_v2(connection, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    (void)kept.record_now(!kept.settled);
  }
  return SQLITE_OK;
}

// Whether nothing has written `file` since `recorded` was taken of it. Its
// change time is left out: a mode made owner-only or a link taken of it
// (start-up does both) changes that without changing a byte, while any
// write, or a copy of another state put in its place, changes its size or
// modification time. Its device and inode are left out too: a copy that
// keeps the time to the nanosecond (cp -a, rsync -a, a folder moved to
// another disk or computer whole) is a copy of this very state.
bool unwritten_since(const FileIdentity& file, const FileIdentity& recorded) {
  return file.size == recorded.size && file.modified_seconds == recorded.modified_seconds &&
         file.modified_nanoseconds == recorded.modified_nanoseconds;
}

// A log that the recorded one is, or that SQLite began after it.
bool recorded_log_or_its_successor(const DatabaseIdentityRecord& record, const WriteAheadLogSalts& salts) {
  return !record.log || *record.log == salts || salts.first == record.log->first + 1;
}

// Whether `file` and its log at `log_file` both left the places the record
// gives them, as a folder copied whole leaves them; a file put back by hand
// beside a log that stayed, or one touched in place, has not.
bool moved_with_its_log(const FileIdentity& file, const std::optional<FilePlace>& log_file,
                        const DatabaseIdentityRecord& record) {
  const FilePlace recorded_file{record.file.device, record.file.inode};
  return record.log && record.log_file && log_file && FilePlace{file.device, file.inode} != recorded_file &&
         *log_file != *record.log_file;
}

}  // namespace

std::string database_identity_text(const DatabaseIdentityRecord& record) {
  const FileIdentity& file = record.file;
  const std::string log =
      record.log ? fmt::format("{} {}", record.log->first, record.log->second) : std::string("none");
  const std::string log_file =
      record.log_file ? fmt::format("log-file {} {}\n", record.log_file->device, record.log_file->inode) : "";
  return fmt::format("{}state {}\nfile {} {} {} {} {} {} {}\nfirst-page {}\nlog {}\n{}", kHeading,
                     record.may_be_changing ? "changing" : "settled", file.device, file.inode, file.size,
                     file.modified_seconds, file.modified_nanoseconds, file.changed_seconds, file.changed_nanoseconds,
                     record.first_page_digest, log, log_file);
}

std::optional<DatabaseIdentityRecord> parse_database_identity(std::string_view text) {
  if (!text.starts_with(kHeading)) return std::nullopt;
  std::istringstream fields{std::string(text.substr(kHeading.size()))};
  DatabaseIdentityRecord record;
  std::string key, state, log_first;
  FileIdentity& file = record.file;
  fields >> key >> state;
  record.may_be_changing = state == "changing";
  fields >> key >> file.device >> file.inode >> file.size >> file.modified_seconds >> file.modified_nanoseconds >>
      file.changed_seconds >> file.changed_nanoseconds;
  fields >> key >> record.first_page_digest >> key >> log_first;
  if (log_first != "none") {
    std::istringstream first(log_first);
    WriteAheadLogSalts salts;
    first >> salts.first;
    fields >> salts.second;
    if (!first) return std::nullopt;
    record.log = salts;
  }
  if (fields >> key) {
    FilePlace place;
    fields >> place.device >> place.inode;
    if (key != "log-file" || !fields) return std::nullopt;
    record.log_file = place;
  } else {
    fields.clear();
  }
  // Read back by the very text it was written as: a record cut short or
  // changed by hand is none.
  if (!fields || database_identity_text(record) != text) return std::nullopt;
  return record;
}

namespace {

std::optional<DatabaseIdentityRecord> read_database_identity(const std::filesystem::path& record_file) {
  const auto text = read_regular_file_start(record_file, kLargestRecord + 1);
  return text ? parse_database_identity(*text) : std::nullopt;
}

}  // namespace

LogVerdict judge_write_ahead_log(const std::filesystem::path& database, const std::filesystem::path& record_file) {
  const auto log = read_write_ahead_log(write_ahead_log_path(database));
  if (!log || log->committed_frames == 0) return LogVerdict::nothing_to_apply;
  const auto record = read_database_identity(record_file);
  const auto file = file_identity_of(database);
  const auto digest = first_page_digest(database);
  if (!record || !file || !digest || !recorded_log_or_its_successor(*record, log->salts)) return LogVerdict::not_shown;
  if (!record->may_be_changing) {
    if (*digest != record->first_page_digest || file->size != record->file.size) return LogVerdict::not_shown;
    const bool as_recorded = unwritten_since(*file, record->file) ||
                             moved_with_its_log(*file, place_of(write_ahead_log_path(database)), *record);
    return as_recorded ? LogVerdict::written_for_it : LogVerdict::not_shown;
  }
  // A checkpoint cut short: the same file, its first page still the recorded
  // one or already one of the log's.
  const bool same_file = file->device == record->file.device && file->inode == record->file.inode;
  const auto& digests = log->first_page_digests;
  const bool known_first_page =
      *digest == record->first_page_digest || std::find(digests.begin(), digests.end(), *digest) != digests.end();
  return same_file && known_first_page ? LogVerdict::written_for_it : LogVerdict::not_shown;
}

bool left_as_last_settled(const std::filesystem::path& database, const std::filesystem::path& record_file) {
  const auto record = read_database_identity(record_file);
  const auto file = file_identity_of(database);
  const auto digest = first_page_digest(database);
  if (!record || record->may_be_changing || !file || !digest || !unwritten_since(*file, record->file) ||
      *digest != record->first_page_digest)
    return false;
  const auto log = read_write_ahead_log(write_ahead_log_path(database));
  return !log || log->committed_frames == 0 || recorded_log_or_its_successor(*record, log->salts);
}

std::error_code keep_database_identity(const std::filesystem::path& database, const std::filesystem::path& record,
                                       DurableWrite write) {
  Keeper& kept = keeper();
  std::lock_guard lock(kept.mutex);
  ++kept.generation;
  kept.key = database.lexically_normal().native();
  kept.database = database;
  kept.record = record;
  kept.write = std::move(write);
  kept.written.reset();
  kept.settled = false;
  return kept.record_now(true);
}

std::error_code settle_database_identity() {
  Keeper& kept = keeper();
  std::lock_guard lock(kept.mutex);
  if (!kept.write) return {};
  kept.settled = true;
  return kept.record_now(false);
}

void keep_identity_current(Connection& connection, const std::string& key) {
  Keeper& kept = keeper();
  std::lock_guard lock(kept.mutex);
  if (!kept.write || key != kept.key) return;
  auto* generation = reinterpret_cast<void*>(kept.generation);
  sqlite3_commit_hook(connection.handle(), before_commit, generation);
  sqlite3_wal_hook(connection.handle(), after_commit, generation);
}

bool database_may_change(const std::string& key) {
  Keeper& kept = keeper();
  std::lock_guard lock(kept.mutex);
  return !kept.write || key != kept.key || !kept.record_now(true);
}

}  // namespace tolvane::database
