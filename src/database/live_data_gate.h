#pragma once
// The process-wide gate in front of the live shop database, which a restore
// closes while it replaces the data.
//
// Ordinary work passes it without noticing: every repository change takes a
// write pass (write_in_transaction does), every connection that
// open_connection makes takes a connection pass for as long as it stays
// open. A restore, from its safety backup until its swap has committed or
// rolled back, holds the writes, so that no change lands after the safety
// backup and vanishes with the replaced data; while it moves the files it also
// holds the connections, so that no connection reads or writes a database
// that is being moved aside (or creates an empty one where it stood).
//
//   // a change
//   auto pass = LiveDataGate::instance().enter_write(database_file, std::chrono::seconds(5));
//   if (!pass) return refuse("A restore is replacing the shop data ...");
//
//   // a restore
//   auto writes = LiveDataGate::instance().hold_writes(database_file, std::chrono::seconds(30));
//   ... safety backup ...
//   auto connections = LiveDataGate::instance().hold_connections(database_file, std::chrono::seconds(30));
//   ... swap ...  // both holds end with their objects
//
// Passes and holds are keyed by the database file's path. The thread that
// holds the gate passes it freely, and a thread that already has a write pass
// gets further ones at once, so nothing waits for itself. A file the gate has
// once been asked about is live data for the rest of the process: guards()
// tells the openers of connection.h which files must never be opened without
// a pass. Any thread.
//
// Connections kept open between operations (kept_connections.h) hold a
// connection pass only while they are in use; once a hold of the connections
// has waited for those in use, it closes the idle ones before it is granted,
// and connections kept from before the hold are never handed out after it.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace tolvane::database {

class LiveDataGate {
 public:
  enum class Kind { write, connection };

  // Held by ordinary work; lets the gate go when it ends.
  class [[nodiscard]] Pass {
   public:
    Pass(Pass&& other) noexcept;
    Pass& operator=(Pass&&) = delete;
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    ~Pass();

    // The database file's key in the gate: its path, lexically normalised.
    [[nodiscard]] const std::string& key() const noexcept { return key_; }

   private:
    friend class LiveDataGate;
    Pass(LiveDataGate* gate, std::string key, Kind kind, bool counted) noexcept
        : gate_(gate), key_(std::move(key)), kind_(kind), counted_(counted) {}
    LiveDataGate* gate_;
    std::string key_;
    Kind kind_;
    bool counted_;  // false for the holder's own work and for nested write passes
  };

  // Held by a restore; opens the gate again when it ends.
  class [[nodiscard]] Hold {
   public:
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&&) = delete;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();

   private:
    friend class LiveDataGate;
    Hold(LiveDataGate* gate, std::string key, Kind kind) noexcept : gate_(gate), key_(std::move(key)), kind_(kind) {}
    LiveDataGate* gate_;
    std::string key_;
    Kind kind_;
  };

  static LiveDataGate& instance();

  // Waits while a restore holds the writes to `database_file`, at most
  // `patience`; none when the wait ran out.
  [[nodiscard]] std::optional<Pass> enter_write(const std::filesystem::path& database_file,
                                                std::chrono::milliseconds patience);
  // Waits while a restore holds the connections to `database_file`.
  [[nodiscard]] std::optional<Pass> enter_connection(const std::filesystem::path& database_file,
                                                     std::chrono::milliseconds patience);

  // Whether a write pass to the file of `own` other than `own` is held: work
  // that takes the shop's write lock in turns asks after each step, to let
  // such a change in before its next one.
  [[nodiscard]] bool other_writes(const Pass& own) const;
  // Waits until no write pass to `database_file` is held, at most `patience`;
  // false when it ran out.
  [[nodiscard]] bool wait_for_writes(const std::filesystem::path& database_file, std::chrono::milliseconds patience);

  // Whether `database_file` (by any spelling of its path) has had a pass or a
  // hold of this gate in this process.
  [[nodiscard]] bool guards(const std::filesystem::path& database_file) const;

  // Makes new writes wait, then waits for the writes under way to end, at
  // most `patience`; none (and the gate open again) when they did not.
  [[nodiscard]] std::optional<Hold> hold_writes(const std::filesystem::path& database_file,
                                                std::chrono::milliseconds patience);
  // The same for connections: new ones wait, open ones (other threads') must
  // close, and the idle kept connections to the file are closed.
  [[nodiscard]] std::optional<Hold> hold_connections(const std::filesystem::path& database_file,
                                                     std::chrono::milliseconds patience);

 private:
  LiveDataGate() = default;
  struct State;
  static std::map<std::string, State>& states();
  static State& state_of(const std::string& key, const std::filesystem::path& database_file);
  std::optional<Pass> enter(const std::filesystem::path& database_file, Kind kind, std::chrono::milliseconds patience);
  std::optional<Hold> hold(const std::filesystem::path& database_file, Kind kind, std::chrono::milliseconds patience);
  void leave(const std::string& key, Kind kind, bool counted);
  void release(const std::string& key, Kind kind);
};

}  // namespace tolvane::database
