/*
 * Turns SQLite handles into owned objects and its result codes into exceptions. A Connection lends
 * prepared statements out of a cache it shares with them, and a Statement gives its handle back
 * there when it ends. A connection that is let go either passes to its home or closes. A
 * Transaction first waits for this process's turn to write the file, then begins, and rolls back
 * on destruction if it is still open.
 */
#include "database/sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "database/statement_cache.h"

namespace tolvane::database {

namespace {

// Call this before any further SQLite call on the connection, which may replace the code and
// message; the exception keeps its own copy. The fallback code serves when there is no handle to
// ask, as when SQLite could not allocate one.
SqliteError error_of(sqlite3* connection, int fallback_code) {
  if (connection == nullptr) {
    return SqliteError(fallback_code, sqlite3_errstr(fallback_code));
  }
  return SqliteError(sqlite3_extended_errcode(connection), sqlite3_errmsg(connection));
}

// SQLite counts every allocation of every connection under one process-wide
// mutex unless told not to, and the worker threads running repository work
// side by side then queue on it. Nothing here reads those counts. Must run
// before SQLite initialises, so before the first connection opens.
void stop_counting_memory() noexcept {
  // A static local is initialised once, even when several threads open their first connection
  // together; later calls find it done.
  static const bool stopped = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
  (void)stopped;
}

// This writer's turn at the write lock of the connection's main database
// file; none for a temporary or in-memory one, which nothing else can write.
std::optional<WriteTurns::Turn> take_write_turn(const Connection& connection) {
  const char* file = sqlite3_db_filename(connection.handle(), "main");
  if (file == nullptr || *file == '\0') return std::nullopt;
  auto turn = WriteTurns::instance().take(file, connection.busy_timeout());
  if (!turn) throw SqliteError(SQLITE_BUSY, sqlite3_errstr(SQLITE_BUSY));
  return turn;
}

}  // namespace

SqliteError::SqliteError(int extended_code, const std::string& message)
    : std::runtime_error(message), extended_code_(extended_code) {}

// --- Connection -------------------------------------------------------------

Connection Connection::open(const std::string& filename, int flags, OpenerKey) {
  stop_counting_memory();
  sqlite3* handle = nullptr;
  const int result = sqlite3_open_v2(filename.c_str(), &handle, flags, nullptr);
  // SQLite usually returns a handle even when opening fails. Wrapping it before the result is
  // checked lets the destructor close it, after error_of has read the message from it.
  Connection connection(handle);
  if (result != SQLITE_OK) {
    throw error_of(handle, result);
  }
  sqlite3_extended_result_codes(handle, 1);
  return connection;
}

Connection::Connection(sqlite3* handle) : handle_(handle), statements_(std::make_shared<StatementCache>()) {}

Connection::Connection(Connection&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      statements_(std::move(other.statements_)),
      busy_timeout_(other.busy_timeout_),
      guard_(std::move(other.guard_)),
      home_(std::move(other.home_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The connection held so far must go home or close first; overwriting its handle would leak
    // it.
    let_go();
    handle_ = std::exchange(other.handle_, nullptr);
    statements_ = std::move(other.statements_);
    busy_timeout_ = other.busy_timeout_;
    guard_ = std::move(other.guard_);
    home_ = std::move(other.home_);
  }
  return *this;
}

Connection::~Connection() { let_go(); }

void Connection::let_go() noexcept {
  if (home_ && handle_ != nullptr) {
    // Taking home_ out first means the connection handed over has no home any more, so destroying
    // it inside take_back closes it instead of coming round here again.
    const std::unique_ptr<Home> home = std::move(home_);
    home->take_back(std::move(*this));  // nothing is left here to close
  }
  // After a hand-over the handle and the cache are both gone, and closing a null handle does
  // nothing.
  close();
}

// A connection that was moved from has no cache left and reports zero.
std::size_t Connection::statements_in_use() const noexcept { return statements_ ? statements_->in_use() : 0; }

void Connection::close() noexcept {
  if (statements_) statements_->close();
  // close_v2 defers the close until any statement still alive is finalized.
  sqlite3_close_v2(std::exchange(handle_, nullptr));
  // Released after the close call, so that the claim it stands for covers the closing too.
  guard_.reset();
}

void Connection::exec(const std::string& sql) {
  char* message = nullptr;
  const int result = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message);
  if (result != SQLITE_OK) {
    // The text is copied before the message is freed, since SQLite allocated it and the exception
    // outlives it.
    std::string text = message != nullptr ? message : sqlite3_errstr(result);
    sqlite3_free(message);
    throw SqliteError(sqlite3_extended_errcode(handle_), text);
  }
}

Statement Connection::prepare(std::string_view sql) {
  if (sqlite3_stmt* idle = statements_->take(sql)) return Statement(handle_, idle, statements_);
  sqlite3_stmt* statement = nullptr;
  // The length is passed, so the view needs no terminating zero. SQLite compiles the first
  // statement of the text; a batch belongs in exec.
  const int result = sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (result != SQLITE_OK) {
    sqlite3_finalize(statement);
    throw error_of(handle_, result);
  }
  // SQLite reports success with a null statement for text that is empty or holds just comments.
  if (statement == nullptr) {
    throw SqliteError(SQLITE_MISUSE, "the SQL text holds no statement");
  }
  // The cache has to know of the new handle before a Statement owns it, because release gives the
  // handle back there.
  statements_->lend(statement);
  return Statement(handle_, statement, statements_);
}

std::int64_t Connection::query_int64(std::string_view sql) {
  Statement statement = prepare(sql);
  if (!statement.step()) {
    throw SqliteError(SQLITE_ERROR, "query returned no rows");
  }
  return statement.column_int64(0);
}

// SQLite leaves autocommit mode at BEGIN and returns to it at COMMIT or ROLLBACK, including a
// rollback it performs itself after some errors.
bool Connection::in_transaction() const noexcept { return sqlite3_get_autocommit(handle_) == 0; }

std::int64_t Connection::last_insert_rowid() const noexcept { return sqlite3_last_insert_rowid(handle_); }

std::int64_t Connection::changes() const noexcept { return sqlite3_changes64(handle_); }

void Connection::set_busy_timeout(int milliseconds) {
  const int result = sqlite3_busy_timeout(handle_, milliseconds);
  if (result != SQLITE_OK) {
    throw error_of(handle_, result);
  }
  // SQLite takes zero or less as no waiting, so -5 is kept as 0 and a writer's wait for its turn
  // follows the same limit.
  busy_timeout_ = std::chrono::milliseconds(std::max(milliseconds, 0));
}

SqliteError Connection::last_error() const { return error_of(handle_, SQLITE_ERROR); }

// --- Statement --------------------------------------------------------------

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), handle_(std::exchange(other.handle_, nullptr)), cache_(std::move(other.cache_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The handle held so far goes back to its own cache before that cache pointer is replaced.
    release();
    connection_ = other.connection_;
    handle_ = std::exchange(other.handle_, nullptr);
    cache_ = std::move(other.cache_);
  }
  return *this;
}

Statement::~Statement() { release(); }

// A moved-from statement has neither handle nor cache, so it reaches sqlite3_finalize with null,
// which does nothing.
void Statement::release() noexcept {
  sqlite3_stmt* handle = std::exchange(handle_, nullptr);
  if (cache_) {
    cache_->give_back(handle);
  } else {
    sqlite3_finalize(handle);
  }
}

void Statement::check_bind(int result) const {
  if (result != SQLITE_OK) {
    throw error_of(connection_, result);
  }
}

Statement& Statement::bind_int64(int index, std::int64_t value) {
  check_bind(sqlite3_bind_int64(handle_, index, value));
  return *this;
}

Statement& Statement::bind_double(int index, double value) {
  check_bind(sqlite3_bind_double(handle_, index, value));
  return *this;
}

Statement& Statement::bind_text(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller may drop it at
  // once. SQLITE_STATIC keeps the pointer, which holds good just while a BoundInPlace lives.
  check_bind(sqlite3_bind_text64(handle_, index, value.data(), value.size(),
                                 in_place_ ? SQLITE_STATIC : SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind_blob(int index, std::span<const std::byte> value) {
  // A null data pointer would bind NULL; an empty blob must stay a blob.
  static constexpr std::byte empty{};
  const void* data = value.empty() ? &empty : value.data();
  check_bind(sqlite3_bind_blob64(handle_, index, data, value.size(), in_place_ ? SQLITE_STATIC : SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bind_null(int index) {
  check_bind(sqlite3_bind_null(handle_, index));
  return *this;
}

bool Statement::step() {
  const int result = sqlite3_step(handle_);
  if (result == SQLITE_ROW) {
    return true;
  }
  if (result == SQLITE_DONE) {
    return false;
  }
  // Resetting makes the statement reusable; the connection keeps the error.
  SqliteError error = error_of(connection_, result);
  sqlite3_reset(handle_);
  throw error;
}

// Rows are discarded; a failure leaves through step, which has already reset the statement.
void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() noexcept { sqlite3_reset(handle_); }

Statement::BoundInPlace::~BoundInPlace() {
  // Reset first, so that no register of the finished run still points at the
  // caller's texts; then no binding does either.
  sqlite3_reset(statement_.handle_);
  sqlite3_clear_bindings(statement_.handle_);
  statement_.in_place_ = false;
}

int Statement::column_count() const noexcept { return sqlite3_column_count(handle_); }

bool Statement::column_is_null(int column) const noexcept {
  return sqlite3_column_type(handle_, column) == SQLITE_NULL;
}

std::int64_t Statement::column_int64(int column) const noexcept { return sqlite3_column_int64(handle_, column); }

double Statement::column_double(int column) const noexcept { return sqlite3_column_double(handle_, column); }

std::string Statement::column_text(int column) const { return std::string(column_text_view(column)); }

std::string_view Statement::column_text_view(int column) const {
  const auto* text = sqlite3_column_text(handle_, column);
  // The size must be asked for after the text: reading the text may convert the value, and the
  // size then refers to the converted form. An integer 42 reads as "42" with size 2.
  const int size = sqlite3_column_bytes(handle_, column);
  return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text), size);
}

std::vector<std::byte> Statement::column_blob(int column) const {
  const auto* data = static_cast<const std::byte*>(sqlite3_column_blob(handle_, column));
  const int size = sqlite3_column_bytes(handle_, column);
  // SQLite returns a null pointer for an empty blob as well as for NULL, so both read as an empty
  // vector; column_is_null tells them apart.
  return data == nullptr ? std::vector<std::byte>() : std::vector<std::byte>(data, data + size);
}

std::optional<std::int64_t> Statement::column_optional_int64(int column) const noexcept {
  // Checked first because SQLite reads NULL as 0, which could not be told from a stored 0.
  if (column_is_null(column)) {
    return std::nullopt;
  }
  return column_int64(column);
}

std::optional<std::string> Statement::column_optional_text(int column) const {
  if (column_is_null(column)) {
    return std::nullopt;
  }
  return column_text(column);
}

// --- Transactions -----------------------------------------------------------

Transaction::Transaction(Connection& connection) : connection_(connection), turn_(take_write_turn(connection)) {
  // The turn is already held here, as turn_ is initialised before this body runs. IMMEDIATE takes
  // the write lock now rather than at the first write, so a busy database is reported before any
  // work is done.
  connection_.exec("BEGIN IMMEDIATE");
}

// After a successful commit there is no transaction open and this does nothing. Otherwise the
// rollback finishes before the member turn_ is destroyed, so the turn is still held while it runs.
Transaction::~Transaction() { roll_back_quietly(connection_); }

void Transaction::commit() {
  commit_or_roll_back(connection_);
  // Gives up the turn without waiting for this object to end. When the commit throws, this line is
  // skipped and the turn goes with the object.
  turn_.reset();
}

void commit_or_roll_back(Connection& connection) {
  try {
    connection.exec("COMMIT");
  } catch (const SqliteError&) {
    // A COMMIT refused as busy leaves the transaction open, which would make the next BEGIN on
    // this connection fail.
    roll_back_quietly(connection);
    throw;
  }
}

void roll_back_quietly(Connection& connection) noexcept {
  if (connection.in_transaction()) {
    // Calls SQLite directly because Connection::exec throws, and an exception leaving a noexcept
    // function ends the process.
    sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

std::string quoted_identifier(std::string_view name) {
  std::string quoted = "\"";
  // A double quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
  // early.
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

}  // namespace tolvane::database
