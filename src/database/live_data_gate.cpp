#include "database/live_data_gate.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "database/database_identity.h"
#include "database/kept_connections.h"

namespace tolvane::database {

struct LiveDataGate::State {
  bool writes_held = false;
  bool connections_held = false;
  std::thread::id holder;
  int writes = 0;
  int connections = 0;

  bool& held(Kind kind) { return kind == Kind::write ? writes_held : connections_held; }
  int& count(Kind kind) { return kind == Kind::write ? writes : connections; }
  bool held_by_this_thread() const { return (writes_held || connections_held) && holder == std::this_thread::get_id(); }
};

namespace {

std::mutex gate_mutex;
std::condition_variable gate_changed;
// Write passes this thread holds, of any database: a nested change passes at once.
thread_local int write_passes_of_this_thread = 0;

std::string key_of(const std::filesystem::path& database_file) { return database_file.lexically_normal().native(); }

// The file's path with links and relative parts resolved, so that another
// spelling of a guarded file is still recognised.
std::string resolved_name_of(const std::filesystem::path& database_file) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(database_file, error);
  return error ? key_of(database_file) : resolved.native();
}

// The resolved names of every file the gate has keyed.
std::set<std::string>& guarded_files() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

std::map<std::string, LiveDataGate::State>& LiveDataGate::states() {
  static std::map<std::string, State> by_database;
  return by_database;
}

LiveDataGate::State& LiveDataGate::state_of(const std::string& key, const std::filesystem::path& database_file) {
  auto [state, added] = states().try_emplace(key);
  if (added) guarded_files().insert(resolved_name_of(database_file));
  return state->second;
}

bool LiveDataGate::guards(const std::filesystem::path& database_file) const {
  const std::string name = resolved_name_of(database_file);
  std::lock_guard lock(gate_mutex);
  return guarded_files().contains(name);
}

bool LiveDataGate::other_writes(const Pass& own) const {
  std::lock_guard lock(gate_mutex);
  return states()[own.key()].writes > (own.counted_ ? 1 : 0);
}

bool LiveDataGate::wait_for_writes(const std::filesystem::path& database_file, std::chrono::milliseconds patience) {
  const std::string key = key_of(database_file);
  std::unique_lock lock(gate_mutex);
  State& state = state_of(key, database_file);
  return gate_changed.wait_for(lock, patience, [&] { return state.writes == 0; });
}

LiveDataGate& LiveDataGate::instance() {
  static LiveDataGate gate;
  return gate;
}

LiveDataGate::Pass::Pass(Pass&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)),
      key_(std::move(other.key_)),
      kind_(other.kind_),
      counted_(other.counted_) {}

LiveDataGate::Pass::~Pass() {
  if (gate_ != nullptr) gate_->leave(key_, kind_, counted_);
}

LiveDataGate::Hold::Hold(Hold&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)), key_(std::move(other.key_)), kind_(other.kind_) {}

LiveDataGate::Hold::~Hold() {
  if (gate_ != nullptr) gate_->release(key_, kind_);
}

std::optional<LiveDataGate::Pass> LiveDataGate::enter(const std::filesystem::path& database_file, Kind kind,
                                                      std::chrono::milliseconds patience) {
  std::string key = key_of(database_file);
  std::unique_lock lock(gate_mutex);
  State& state = state_of(key, database_file);
  const bool nested = kind == Kind::write && write_passes_of_this_thread > 0;
  const bool counted = !nested && !state.held_by_this_thread();
  if (counted) {
    if (!gate_changed.wait_for(lock, patience, [&] { return !state.held(kind); })) return std::nullopt;
    ++state.count(kind);
  }
  if (kind == Kind::write) ++write_passes_of_this_thread;
  return Pass(this, std::move(key), kind, counted);
}

void LiveDataGate::leave(const std::string& key, Kind kind, bool counted) {
  std::lock_guard lock(gate_mutex);
  if (kind == Kind::write) --write_passes_of_this_thread;
  if (counted) --states()[key].count(kind);
  gate_changed.notify_all();
}

std::optional<LiveDataGate::Hold> LiveDataGate::hold(const std::filesystem::path& database_file, Kind kind,
                                                     std::chrono::milliseconds patience) {
  std::string key = key_of(database_file);
  std::unique_lock lock(gate_mutex);
  State& state = state_of(key, database_file);
  state.held(kind) = true;
  state.holder = std::this_thread::get_id();
  if (!gate_changed.wait_for(lock, patience, [&] { return state.count(kind) == 0; })) {
    lock.unlock();
    release(key, kind);
    return std::nullopt;
  }
  lock.unlock();
  // No other thread can take a connection now: the idle ones close before the hold is granted.
  // A record that cannot say the file may change (a full disk) keeps the log
  // out of the file, where the next start finds both as recorded.
  if (kind == Kind::connection)
    KeptConnections::instance().suspend(
        key, database_may_change(key) ? KeptConnections::LogOnClose::folded_in : KeptConnections::LogOnClose::kept);
  return Hold(this, std::move(key), kind);
}

void LiveDataGate::release(const std::string& key, Kind kind) {
  // Connections opened while the files moved are closed, not kept, when they end.
  if (kind == Kind::connection) KeptConnections::instance().resume(key);
  std::lock_guard lock(gate_mutex);
  State& state = states()[key];
  state.held(kind) = false;
  if (!state.writes_held && !state.connections_held) state.holder = {};
  gate_changed.notify_all();
}

std::optional<LiveDataGate::Pass> LiveDataGate::enter_write(const std::filesystem::path& database_file,
                                                            std::chrono::milliseconds patience) {
  return enter(database_file, Kind::write, patience);
}

std::optional<LiveDataGate::Pass> LiveDataGate::enter_connection(const std::filesystem::path& database_file,
                                                                 std::chrono::milliseconds patience) {
  return enter(database_file, Kind::connection, patience);
}

std::optional<LiveDataGate::Hold> LiveDataGate::hold_writes(const std::filesystem::path& database_file,
                                                            std::chrono::milliseconds patience) {
  return hold(database_file, Kind::write, patience);
}

std::optional<LiveDataGate::Hold> LiveDataGate::hold_connections(const std::filesystem::path& database_file,
                                                                 std::chrono::milliseconds patience) {
  return hold(database_file, Kind::connection, patience);
}

}  // namespace tolvane::database
