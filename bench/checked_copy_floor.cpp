/*
 * Copies a live database through SQLite's backup API, then checks the copy on two threads while
 * the calling thread has it deflated together with the attachments. The copy has to be complete
 * and its connections closed before the checks open it. Failures travel as exceptions, those of
 * the checks through their futures.
 */
#include "checked_copy_floor.h"

#include <sqlite3.h>

#include <future>
#include <stdexcept>
#include <string>

namespace tolvane::bench {
namespace {

struct Database {
  sqlite3* handle = nullptr;
  explicit Database(const std::filesystem::path& file, int flags) {
    if (sqlite3_open_v2(file.c_str(), &handle, flags, nullptr) != SQLITE_OK) fail("opening " + file.string());
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { sqlite3_close(handle); }
  [[noreturn]] void fail(const std::string& what) const {
    // SQLite leaves the handle null when it cannot allocate a connection, and then there is no
    // message to ask for.
    throw std::runtime_error(what + ": " + (handle ? sqlite3_errmsg(handle) : "out of memory"));
  }
  void exec(const char* sql) const {
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }
};

void copy_online(const std::filesystem::path& live, const std::filesystem::path& copy) {
  std::filesystem::remove(copy);
  const Database source(live, SQLITE_OPEN_READONLY);
  const Database destination(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  destination.exec("PRAGMA synchronous = OFF");
  sqlite3_backup* backup = sqlite3_backup_init(destination.handle, "main", source.handle, "main");
  if (backup == nullptr) destination.fail("starting the online copy");
  // -1 asks for all remaining pages in one step, so SQLITE_DONE is the only success; a busy or
  // locked source is not retried.
  const int stepped = sqlite3_backup_step(backup, -1);
  // Finishing comes first so that the backup is released even after a failed step. Both results
  // count, as finishing does not report a step that was merely busy or locked.
  if (sqlite3_backup_finish(backup) != SQLITE_OK || stepped != SQLITE_DONE) destination.fail("copying online");
  // The copied header carries the source's journal mode, so a WAL source gives a WAL copy; DELETE
  // keeps the whole copy in the one file that is deflated.
  destination.exec("PRAGMA journal_mode = DELETE");
}

// Runs `pragma` on the copy; its first row must be `clean` ("ok"), or there
// must be no row when `clean` is null.
void check(const std::filesystem::path& copy, const char* pragma, const char* clean) {
  const Database database(copy, SQLITE_OPEN_READWRITE);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(database.handle, pragma, -1, &statement, nullptr) != SQLITE_OK) database.fail(pragma);
  const int stepped = sqlite3_step(statement);
  // An error from the step is neither SQLITE_DONE nor SQLITE_ROW, so it fails both kinds of check.
  const bool passed = clean == nullptr
                          ? stepped == SQLITE_DONE
                          : stepped == SQLITE_ROW &&
                                std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == clean;
  sqlite3_finalize(statement);
  if (!passed) database.fail(std::string(pragma) + " found a fault");
}

}  // namespace

CheckedCopyFloor copy_check_and_deflate(const std::filesystem::path& live,
                                        const std::vector<std::filesystem::path>& attachments,
                                        const std::filesystem::path& scratch, unsigned threads) {
  const std::filesystem::path copy = scratch / "floor-copy.sqlite3";
  copy_online(live, copy);
  // Without the async policy the check could be deferred until get() and run after the deflating
  // instead of beside it.
  auto integrity = std::async(std::launch::async, [&] { check(copy, "PRAGMA integrity_check", "ok"); });
  auto foreign_keys = std::async(std::launch::async, [&] { check(copy, "PRAGMA foreign_key_check", nullptr); });
  std::vector<std::filesystem::path> payload{copy};
  payload.insert(payload.end(), attachments.begin(), attachments.end());
  CheckedCopyFloor floor{deflate_with_every_core(payload, scratch / "floor.deflate", threads)};
  // get() rethrows what a check threw. Should the deflating throw first, the futures' destructors
  // still wait for both checks, which use `copy` by reference.
  integrity.get();
  foreign_keys.get();
  return floor;
}

}  // namespace tolvane::bench
