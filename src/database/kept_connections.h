#pragma once
// Connections to the live shop database kept open between repository
// operations. Opening one costs more than most operations (SQLite reads the
// whole schema for every new connection, and a write that finds no other
// connection open creates the WAL file and, as it closes, checkpoints and
// removes it again), so an operation borrows an idle connection and gives it
// back when it lets its Connection go.
//
//   auto connection = open_kept_connection(database_file);  // connection.h
//   if (!connection) return Unexpected(connection.error());
//   ... // the Connection is used and destroyed as any other
//
// What a kept connection may hold across operations: its open file, the
// pragmas and SQL functions every connection sets up, its page cache and its
// idle prepared statements (reset, bindings cleared). What it may not: an
// open transaction or a statement still in use; a connection let go with
// either is closed instead of kept (the transaction rolls back as it closes).
//
// The live-data gate stays the authority over every connection: a borrowed
// connection holds a connection pass for as long as it is in use, an idle one
// holds none. A hold of the connections (a restore moving the files) first
// waits for the ones in use to come back, then closes every idle one through
// suspend(); until resume() nothing is kept, and what was opened before
// resume() is closed when it comes back, so no connection outlives the file it
// was opened on. A borrower also checks that the path still names the very
// file an idle connection has open (the same device and inode) and closes it
// when not, leaving the names of the WAL and shared-memory files alone (they
// belong to the new file): a file deleted or replaced outside the gate gets a
// new connection.
//
// Few connections are kept: about one per thread that runs repository work at
// the same time, and only for the files used most recently. Any thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "database/sqlite.h"

namespace tolvane::database {

class KeptConnections {
 public:
  // Which file a connection was opened on, and in which period between
  // restores of that file.
  struct Identity {
    std::string key;  // the live-data gate's key of the path
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t generation = 0;
  };

  static KeptConnections& instance();

  // An idle connection to the file `path` names now (key `key`), or none.
  // Idle connections to a file that `path` no longer names are closed.
  [[nodiscard]] std::optional<Connection> take(const std::string& key, const std::filesystem::path& path);
  // The identity a connection just opened on `path` gets; none when the file
  // cannot be examined (then the connection is not kept).
  [[nodiscard]] std::optional<Identity> identify(const std::string& key, const std::filesystem::path& path);
  // Keeps `connection` for later work when it may be kept (see above);
  // closes it otherwise.
  void give_back(Connection connection, const Identity& identity) noexcept;

  // What the last connection to close does with the file's write-ahead log.
  enum class LogOnClose { folded_in, kept };
  // Closes every idle connection to `key` and keeps none until resume().
  void suspend(const std::string& key, LogOnClose log = LogOnClose::folded_in) noexcept;
  // Keeps connections to `key` again; those opened before now are not kept.
  void resume(const std::string& key) noexcept;

  KeptConnections(const KeptConnections&) = delete;
  KeptConnections& operator=(const KeptConnections&) = delete;

 private:
  KeptConnections() = default;
  ~KeptConnections() = default;

  struct Idle {
    Identity identity;
    Connection connection;
  };
  struct FileState {
    std::uint64_t generation = 0;
    bool suspended = false;
  };

  // At most this many idle connections in all, the least recently used closed first.
  static constexpr std::size_t kMostIdle = 8;

  std::mutex mutex_;
  std::vector<Idle> idle_;  // the most recently given back last
  std::map<std::string, FileState> files_;
};

}  // namespace tolvane::database
