#include "database/kept_connections.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace tolvane::database {
namespace {

struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

std::optional<FileId> file_id_of(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool opened_on(const KeptConnections::Identity& identity, const std::optional<FileId>& file) {
  return file && identity.device == file->device && identity.inode == file->inode;
}

// Makes a connection whose file its path no longer names leave every file
// name alone when it closes: as the last connection to its file, SQLite would
// otherwise delete the WAL and shared-memory files by name, and those names
// now belong to another database.
void leave_file_names_alone(Connection& connection) noexcept {
  int persist = 1;
  sqlite3_file_control(connection.handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
}

// Readies `connection`, about to close, for closing: a connection still on
// the file its path names closes normally (the last one checkpointing the WAL
// into the database file and removing it).
void retire(Connection& connection, const KeptConnections::Identity& identity) noexcept {
  if (!opened_on(identity, file_id_of(identity.key))) leave_file_names_alone(connection);
}

}  // namespace

KeptConnections& KeptConnections::instance() {
  // Destroyed at exit, closing the idle connections (the last one to close
  // checkpoints the WAL into the database file).
  static KeptConnections connections;
  return connections;
}

std::optional<Connection> KeptConnections::take(const std::string& key, const std::filesystem::path& path) {
  const std::optional<FileId> file = file_id_of(path);
  std::vector<Idle> stale;  // closed once the lock is let go
  std::optional<Connection> taken;
  {
    std::lock_guard lock(mutex_);
    const FileState& state = files_[key];
    for (auto idle = idle_.end(); idle != idle_.begin();) {
      --idle;
      if (idle->identity.key != key) continue;
      if (!opened_on(idle->identity, file)) {
        leave_file_names_alone(idle->connection);
        stale.push_back(std::move(*idle));
      } else if (!taken && !state.suspended && idle->identity.generation == state.generation) {
        taken = std::move(idle->connection);
      } else {
        continue;
      }
      idle = idle_.erase(idle);
    }
  }
  return taken;
}

std::optional<KeptConnections::Identity> KeptConnections::identify(const std::string& key,
                                                                   const std::filesystem::path& path) {
  const std::optional<FileId> file = file_id_of(path);
  if (!file) return std::nullopt;
  std::lock_guard lock(mutex_);
  return Identity{key, file->device, file->inode, files_[key].generation};
}

void KeptConnections::give_back(Connection connection, const Identity& identity) noexcept {
  std::optional<Idle> evicted;  // closed once the lock is let go
  // A transaction left open or a statement still stepping must not reach the next operation.
  bool kept = !connection.in_transaction() && connection.statements_in_use() == 0;
  try {
    std::lock_guard lock(mutex_);
    const FileState& state = files_[identity.key];
    kept = kept && !state.suspended && state.generation == identity.generation;
    if (kept) {
      idle_.push_back(Idle{identity, std::move(connection)});
      if (idle_.size() > kMostIdle) {
        evicted.emplace(std::move(idle_.front()));
        idle_.erase(idle_.begin());
      }
    }
  } catch (const std::exception&) {
    kept = false;
  }
  // What is not kept closes as it goes out of scope.
  if (!kept) retire(connection, identity);
  if (evicted) retire(evicted->connection, evicted->identity);
}

void KeptConnections::suspend(const std::string& key, LogOnClose log) noexcept {
  std::vector<Idle> closing;
  {
    std::lock_guard lock(mutex_);
    FileState& state = files_[key];
    state.suspended = true;
    ++state.generation;
    const auto first_closing =
        std::stable_partition(idle_.begin(), idle_.end(), [&](const Idle& idle) { return idle.identity.key != key; });
    std::move(first_closing, idle_.end(), std::back_inserter(closing));
    idle_.erase(first_closing, idle_.end());
  }
  // Before the files move: the last one still on the file checkpoints the WAL
  // into it, unless the log is to stay as it is.
  for (Idle& idle : closing) {
    if (log == LogOnClose::kept)
      sqlite3_db_config(idle.connection.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    retire(idle.connection, idle.identity);
  }
}

void KeptConnections::resume(const std::string& key) noexcept {
  std::lock_guard lock(mutex_);
  FileState& state = files_[key];
  state.suspended = false;
  ++state.generation;
}

}  // namespace tolvane::database
