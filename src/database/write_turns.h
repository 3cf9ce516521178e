#pragma once
// The order in which this process's writers take a database file's write lock.
//
// SQLite lets one writer in at a time and makes the others poll: a waiting
// connection sleeps (up to 100 ms between tries) and tries again, so a writer
// that asked first can lose every try to two others saving one change after
// another, until its busy timeout runs out and its change is refused as
// "database is locked". Writers of this process therefore queue here first,
// in the order they asked, and only the one whose turn it is asks SQLite for
// the lock (database::Transaction does, around BEGIN IMMEDIATE ... COMMIT).
//
//   auto turn = WriteTurns::instance().take(sqlite3_db_filename(handle, "main"), busy_timeout);
//   if (!turn) throw SqliteError(SQLITE_BUSY, "database is locked");
//   ... BEGIN IMMEDIATE, the change, COMMIT ...  // the turn passes on as `turn` ends
//
// A thread that has the turn of a file gets further turns of it at once, so
// nothing waits for itself; SQLite then decides, as without the queue.
// Writers of other processes, and statements outside a transaction, do not
// queue: SQLite's busy timeout still settles those. Any thread.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace tolvane::database {

class WriteTurns {
 public:
  // The turn of one writer; passes it to the next as it ends.
  class [[nodiscard]] Turn {
   public:
    Turn(Turn&& other) noexcept;
    Turn& operator=(Turn&&) = delete;
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn();

   private:
    friend class WriteTurns;
    Turn(WriteTurns* turns, std::string file) noexcept : turns_(turns), file_(std::move(file)) {}
    WriteTurns* turns_;
    std::string file_;
  };

  static WriteTurns& instance();

  // Waits until the writers to `file` (its full path, as SQLite names it)
  // that asked earlier have had their turns, at most `patience`; none when
  // the wait ran out (the writer then gives up, as SQLite's busy timeout
  // would have made it).
  [[nodiscard]] std::optional<Turn> take(const std::string& file, std::chrono::milliseconds patience);

  // How many writers to `file` wait for their turn now (for watching the queue).
  [[nodiscard]] std::size_t waiting(const std::string& file) const;

 private:
  WriteTurns() = default;
  void pass_on(const std::string& file);
};

}  // namespace tolvane::database
