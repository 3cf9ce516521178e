// A small RAII layer over the SQLite C API.
//
// Every subsystem reaches the shop database through these three types:
//
//   auto connection = open_connection(path);              // database/connection.h
//   Transaction transaction(connection);                  // BEGIN IMMEDIATE
//   auto insert = connection.prepare(
//       "INSERT INTO notes (client_id, body) VALUES (?1, ?2)");
//   insert.bind_all(client_id, body).run();
//   transaction.commit();                                 // otherwise rolled back
//
// Failures throw SqliteError, which keeps SQLite's extended result code so that
// callers can tell, for instance, a UNIQUE violation from any other failure.
// A Connection and its Statements belong to one thread at a time.
#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "database/write_turns.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tolvane::database {

// A failed SQLite call: the extended result code and SQLite's message.
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int extended_code, const std::string& message);

  // The extended result code, such as SQLITE_CONSTRAINT_UNIQUE.
  [[nodiscard]] int extended_code() const noexcept { return extended_code_; }
  // The primary result code (the low byte), such as SQLITE_CONSTRAINT.
  [[nodiscard]] int primary_code() const noexcept { return extended_code_ & 0xff; }

 private:
  int extended_code_;
};

class Statement;
class StatementCache;

// An owned handle on one open SQLite connection; closing happens on destruction.
class Connection {
 public:
  // What only the openers of connection.h can hand over: they alone open
  // connections, so none reaches the live database around its gate.
  class OpenerKey {
    OpenerKey() = default;
    friend class Openers;
  };

  // Opens `filename` with the given sqlite3_open_v2 flags. The handle is closed
  // again before a failure is thrown, so no half-open connection escapes.
  static Connection open(const std::string& filename, int flags, OpenerKey);

  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Runs every statement of `sql` in order (a batch without parameters).
  void exec(const std::string& sql);
  // A statement for `sql`, reusing one this connection prepared from the same
  // text earlier and has finished with.
  [[nodiscard]] Statement prepare(std::string_view sql);
  // The first column of the first row of `sql`, which must return a row.
  [[nodiscard]] std::int64_t query_int64(std::string_view sql);

  // True while an explicit transaction is open on this connection.
  [[nodiscard]] bool in_transaction() const noexcept;
  [[nodiscard]] std::int64_t last_insert_rowid() const noexcept;
  // Rows changed by the most recent INSERT, UPDATE or DELETE.
  [[nodiscard]] std::int64_t changes() const noexcept;
  void set_busy_timeout(int milliseconds);
  // How long this connection waits for a lock another connection holds.
  [[nodiscard]] std::chrono::milliseconds busy_timeout() const noexcept { return busy_timeout_; }

  // Keeps `guard` until this connection has closed, for a claim (such as a
  // pass of the live data gate) that must last as long as the connection.
  void hold_until_closed(std::shared_ptr<void> guard) { guard_ = std::move(guard); }

  // Where a kept connection goes when its user lets it go, instead of
  // closing (kept_connections.h). The home decides whether to keep it.
  class Home {
   public:
    virtual ~Home() = default;
    virtual void take_back(Connection connection) noexcept = 0;
  };
  // From now on, letting this connection go (destroying it or assigning over
  // it) hands it to `home` once.
  void return_to(std::unique_ptr<Home> home) noexcept { home_ = std::move(home); }
  // Statements prepared on this connection that have not ended yet.
  [[nodiscard]] std::size_t statements_in_use() const noexcept;

  // The error SQLite currently reports on this connection, as an exception object.
  [[nodiscard]] SqliteError last_error() const;
  [[nodiscard]] sqlite3* handle() const noexcept { return handle_; }

 private:
  explicit Connection(sqlite3* handle);
  // Hands the connection to its home, if it has one, or closes it.
  void let_go() noexcept;
  void close() noexcept;

  sqlite3* handle_ = nullptr;
  // Shared with the statements, which return to it when they end, even when
  // they outlive the connection (then they are finalized instead).
  std::shared_ptr<StatementCache> statements_;
  std::chrono::milliseconds busy_timeout_{0};
  std::shared_ptr<void> guard_;
  std::unique_ptr<Home> home_;
};

// A prepared statement. Parameters are numbered from 1, columns from 0.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Statement& bind_int64(int index, std::int64_t value);
  Statement& bind_double(int index, double value);
  Statement& bind_text(int index, std::string_view value);
  Statement& bind_blob(int index, std::span<const std::byte> value);
  Statement& bind_null(int index);

  // Binds by the value's type: integers and bool as INTEGER, floating point as
  // REAL, anything viewable as text as TEXT, byte spans as BLOB, nullptr and an
  // empty optional as NULL.
  template <typename T>
  Statement& bind(int index, const T& value);

  // Binds the arguments to parameters 1, 2, 3 ...
  template <typename... Args>
  Statement& bind_all(const Args&... values) {
    int index = 0;
    (bind(++index, values), ...);
    return *this;
  }

  // bind_all and run at once, for a statement run once for each of many rows:
  // texts and blobs are bound where they lie rather than copied, since the
  // arguments outlive the run, and the bindings are cleared before it returns.
  template <typename... Args>
  void run_with(const Args&... values) {
    const BoundInPlace in_place(*this);
    bind_all(values...);
    run();
  }

  // Advances to the next row: true when a row is available, false when done.
  [[nodiscard]] bool step();
  // Steps until the statement is done, for statements whose rows do not matter.
  void run();
  // Makes the statement ready to run again; bindings are kept.
  void reset() noexcept;

  [[nodiscard]] int column_count() const noexcept;
  [[nodiscard]] bool column_is_null(int column) const noexcept;
  [[nodiscard]] std::int64_t column_int64(int column) const noexcept;
  [[nodiscard]] double column_double(int column) const noexcept;
  // The column as text; NULL reads as the empty text.
  [[nodiscard]] std::string column_text(int column) const;
  // The same text read in place, without a copy: valid until the next step or
  // reset, so a long list can write its rows' texts straight out.
  [[nodiscard]] std::string_view column_text_view(int column) const;
  [[nodiscard]] std::vector<std::byte> column_blob(int column) const;
  [[nodiscard]] std::optional<std::int64_t> column_optional_int64(int column) const noexcept;
  [[nodiscard]] std::optional<std::string> column_optional_text(int column) const;

 private:
  friend class Connection;
  Statement(sqlite3* connection, sqlite3_stmt* handle, std::shared_ptr<StatementCache> cache) noexcept
      : connection_(connection), handle_(handle), cache_(std::move(cache)) {}
  void check_bind(int result) const;
  void release() noexcept;

  // While it lives, texts and blobs are bound without a copy; its end clears
  // every binding, so that none outlives what it points at.
  class BoundInPlace {
   public:
    explicit BoundInPlace(Statement& statement) noexcept : statement_(statement) { statement_.in_place_ = true; }
    BoundInPlace(const BoundInPlace&) = delete;
    BoundInPlace& operator=(const BoundInPlace&) = delete;
    ~BoundInPlace();

   private:
    Statement& statement_;
  };

  sqlite3* connection_ = nullptr;
  sqlite3_stmt* handle_ = nullptr;
  std::shared_ptr<StatementCache> cache_;
  bool in_place_ = false;
};

// Runs "BEGIN IMMEDIATE" and rolls the transaction back on destruction unless it
// was committed. Not nestable: SQLite refuses a BEGIN inside a transaction.
// The writers of this process to one file begin in the order they asked
// (write_turns.h), each waiting for its turn at most its busy timeout: a
// writer still waiting then fails SQLITE_BUSY, as SQLite would have failed it.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // See commit_or_roll_back.
  void commit();

 private:
  Connection& connection_;
  std::optional<WriteTurns::Turn> turn_;  // none for a database without a file
};

// Executes "COMMIT"; when the connection is still inside the transaction
// afterwards (the commit failed), executes "ROLLBACK", ignoring its failure, and
// throws the commit's error.
void commit_or_roll_back(Connection& connection);

// Executes "ROLLBACK" when the connection is inside a transaction; never throws.
void roll_back_quietly(Connection& connection) noexcept;

// `name` as an SQL identifier in double quotes, for a table named in a
// statement where it cannot be bound.
[[nodiscard]] std::string quoted_identifier(std::string_view name);

template <typename T>
Statement& Statement::bind(int index, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return bind_int64(index, value ? 1 : 0);
  } else if constexpr (std::is_integral_v<T>) {
    return bind_int64(index, static_cast<std::int64_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    return bind_double(index, static_cast<double>(value));
  } else if constexpr (std::is_same_v<T, std::nullptr_t> || std::is_same_v<T, std::nullopt_t>) {
    return bind_null(index);
  } else if constexpr (std::is_convertible_v<const T&, std::span<const std::byte>>) {
    return bind_blob(index, value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return bind_text(index, value);
  } else if constexpr (requires {
                         typename T::value_type;
                         value.has_value();
                         *value;
                       }) {
    return value.has_value() ? bind(index, *value) : bind_null(index);
  } else {
    static_assert(!sizeof(T), "no SQLite binding for this type");
  }
}

}  // namespace tolvane::database
