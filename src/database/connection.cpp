#include "database/connection.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "database/database_identity.h"
#include "database/immutable_connection.h"
#include "database/integrity_pass.h"
#include "database/kept_connections.h"
#include "database/live_data_gate.h"
#include "database/row_id_lists.h"
#include "database/schema.h"
#include "database/schema_reference.h"
#include "database/text_functions.h"
#include "util/text.h"

namespace tolvane::database {

namespace {

constexpr int kBusyTimeoutMilliseconds = 5000;
// How long a new connection waits while a restore moves the database files.
constexpr std::chrono::seconds kRestoreSwapPatience{60};

// A 32 MiB page cache (the default is 2 MiB): the snapshot and the list
// loaders read thousands of records on one connection, and with the small
// cache the index pages they share are read from the file again and again.
// Reads go through a memory map of up to 1 GiB: every connection starts with
// an empty cache, and a bulk read of scattered rows otherwise pays a system
// call and a copy for each page (about a quarter of the snapshot's time on a
// large shop). Writes still go through the file. The file never shrinks while
// connections are open (nothing vacuums it, and a restore swaps it only after
// every connection has closed), so a mapped page never falls off its end.
// Connections are kept open, so the WAL file is no longer removed after each
// operation: once checkpointed it is cut back to 64 MiB, so that a large
// import does not leave hundreds of megabytes behind it.
constexpr const char* kConnectionPragmas[] = {
    "PRAGMA foreign_keys = ON",
    "PRAGMA journal_mode = WAL",
    "PRAGMA synchronous = NORMAL",
    "PRAGMA wal_autocheckpoint = 1000",
    "PRAGMA temp_store = MEMORY",
    "PRAGMA recursive_triggers = ON",
    "PRAGMA journal_size_limit = 67108864",
};
constexpr const char* kBulkReadPragmas[] = {"PRAGMA cache_size = -32768", "PRAGMA mmap_size = 1073741824"};

// The first foreign-key violation as "{table} row {rowid} references {parent}".
constexpr std::string_view kFirstForeignKeyViolation =
    "SELECT printf('%s row %d references %s', \"table\", rowid, parent) FROM pragma_foreign_key_check LIMIT 1";

// The file name handed to SQLite. This SQLite is built to read names that start
// with "file:" as URIs whatever the open flags say, so such a relative name is
// prefixed with "./" to stay a plain file name.
std::string sqlite_file_name(const std::filesystem::path& path) {
  std::string name = path.string();
  if (name.find('\0') != std::string::npos) {
    throw SqliteError(SQLITE_CANTOPEN, "the database path contains a NUL character");
  }
  if (name.starts_with("file:")) {
    name.insert(0, "./");
  }
  return name;
}

// `path` as a "file:" URI, every byte but the unreserved ones and '/'
// percent-encoded, so that none is read as a query or fragment.
std::string file_uri(const std::filesystem::path& path) {
  std::string uri = "file:";
  for (const char byte : std::filesystem::absolute(path).string()) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == 0) throw SqliteError(SQLITE_CANTOPEN, "the database path contains a NUL character");
    if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
      uri.push_back(byte);
    else
      uri += fmt::format("%{:02X}", c);
  }
  return uri;
}

}  // namespace

// The one place that opens connections (see Connection::OpenerKey).
class Openers {
 public:
  static Connection open(const std::filesystem::path& path, int flags) {
    return Connection::open(sqlite_file_name(path), flags, {});
  }
  static Connection open_uri(const std::string& uri, int flags) {
    return Connection::open(uri, flags | SQLITE_OPEN_URI, {});
  }
};

namespace {

// Opens read-write in serialized mode with the busy timeout and every pragma.
// A failure closes the connection (the Connection owns it) before it is thrown.
Connection open_configured(const std::filesystem::path& path, bool create_missing) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create_missing ? SQLITE_OPEN_CREATE : 0);
  Connection connection = Openers::open(path, flags);
  connection.set_busy_timeout(kBusyTimeoutMilliseconds);
  define_text_functions(connection.handle());
  define_row_id_functions(connection.handle());
  for (const char* pragma : kConnectionPragmas) {
    connection.exec(pragma);
  }
  read_in_bulk(connection);
  return connection;
}

// Opens the live database `path` once the gate lets connections through; the
// connection holds its pass until it closes.
DatabaseResult<Connection> open_live(const std::filesystem::path& path, bool create_missing) {
  auto pass = LiveDataGate::instance().enter_connection(path, kRestoreSwapPatience);
  if (!pass) return Unexpected(DatabaseError(DatabaseError::RestoreInProgress{}));
  return returning_sqlite_errors([&]() -> DatabaseResult<Connection> {
    Connection connection = open_configured(path, create_missing);
    keep_identity_current(connection, pass->key());
    connection.hold_until_closed(std::make_shared<LiveDataGate::Pass>(std::move(*pass)));
    return connection;
  });
}

// A borrowed kept connection: holds its pass of the gate while in use, and
// gives the connection back before the pass ends, so that a restore waiting
// for the pass finds the connection idle and closes it.
class KeptLease final : public Connection::Home {
 public:
  KeptLease(KeptConnections::Identity identity, LiveDataGate::Pass pass)
      : identity_(std::move(identity)), pass_(std::move(pass)) {}
  void take_back(Connection connection) noexcept override {
    KeptConnections::instance().give_back(std::move(connection), identity_);
  }

 private:
  KeptConnections::Identity identity_;
  LiveDataGate::Pass pass_;
};

void turn_on_defensive_mode(Connection& connection) {
  const int result = sqlite3_db_config(connection.handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  if (result != SQLITE_OK) throw connection.last_error();
}

// open_plain_connection without asking the gate.
Connection open_defensive(const std::filesystem::path& path, int flags) {
  Connection connection = Openers::open(path, flags);
  turn_on_defensive_mode(connection);
  connection.set_busy_timeout(kBusyTimeoutMilliseconds);
  return connection;
}

// A checker's connection to a file the gate guards, opened while the caller's
// connection holds its pass: a restore cannot move the file before the
// checkers close, which they do before the check returns.
Connection open_reader_under_callers_pass(const std::filesystem::path& path) {
  return open_defensive(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
}

// The first row of "PRAGMA integrity_check"; "ok" for a healthy file.
std::string first_integrity_check_row(Connection& connection) {
  Statement check = connection.prepare("PRAGMA integrity_check");
  return check.step() ? check.column_text(0) : std::string("ok");
}

std::optional<std::string> first_foreign_key_violation(Connection& connection) {
  Statement check = connection.prepare(kFirstForeignKeyViolation);
  if (!check.step()) {
    return std::nullopt;
  }
  return check.column_text(0);
}

DatabaseError integrity_check_failed(std::string text, DatabaseError::IntegrityCheck check) {
  return DatabaseError(DatabaseError::IntegrityCheckFailed{std::move(text), check});
}

// The outcome of SQLite's integrity check and the foreign-key check of the
// file `connection` has open, whose side-by-side pass (integrity_pass.h) has
// run: only when that found a fault do the one-connection checks run on
// `connection`, to name it as they always have.
DatabaseResult<void> contents_checked(Connection& connection, bool passed_side_by_side) {
  if (passed_side_by_side) return {};
  if (std::string first_row = first_integrity_check_row(connection); first_row != "ok") {
    return Unexpected(integrity_check_failed(std::move(first_row), DatabaseError::IntegrityCheck::contents));
  }
  return check_foreign_keys(connection);
}

DatabaseResult<DatabaseInspection> inspect_open_database(Connection& connection, const std::filesystem::path& path,
                                                         std::optional<std::int64_t> expected_schema,
                                                         SchemaCheck schema_check) {
  connection.exec("PRAGMA foreign_keys = ON");
  const std::int64_t application_id = connection.query_int64("PRAGMA application_id");
  if (application_id != kApplicationId) {
    return Unexpected(DatabaseError(DatabaseError::ForeignApplicationDatabase{application_id}));
  }
  const std::int64_t schema_version = connection.query_int64("PRAGMA user_version");
  if (schema_version < 1) return Unexpected(DatabaseError(DatabaseError::MissingSchemaVersion{}));
  if (schema_version > kNewestSchemaVersion) {
    return Unexpected(DatabaseError(DatabaseError::SchemaTooNew{schema_version, kNewestSchemaVersion}));
  }
  if (expected_schema && *expected_schema != schema_version) {
    return Unexpected(DatabaseError(DatabaseError::UnexpectedSchemaVersion{schema_version, *expected_schema}));
  }
  // Before the integrity check, which evaluates the file's CHECK constraints
  // and index expressions.
  if (schema_check == SchemaCheck::every_object) {
    if (auto checked = check_schema_of_generation(connection, schema_version); !checked) {
      return Unexpected(std::move(checked).error());
    }
  }
  if (auto checked = contents_checked(connection, checks_pass_side_by_side(connection, path)); !checked)
    return Unexpected(std::move(checked).error());
  return DatabaseInspection{schema_version, application_id};
}

}  // namespace

void read_in_bulk(Connection& connection) {
  for (const char* pragma : kBulkReadPragmas) connection.exec(pragma);
}

Connection open_plain_connection(const std::filesystem::path& path, int flags) {
  if (LiveDataGate::instance().guards(path)) {
    throw SqliteError(SQLITE_MISUSE,
                      "the live shop database opens only through the live data gate: " + path_text(path));
  }
  return open_defensive(path, flags);
}

Connection open_constraint_checker(const std::filesystem::path& path) {
  Connection connection = open_plain_connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX);
  connection.exec("PRAGMA query_only = ON");
  read_in_bulk(connection);
  return connection;
}

Connection open_memory_database() {
  Connection connection = Openers::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
  turn_on_defensive_mode(connection);
  return connection;
}

DatabaseResult<Connection> open_connection(const std::filesystem::path& path) { return open_live(path, true); }

DatabaseResult<Connection> open_kept_connection(const std::filesystem::path& path) {
  auto pass = LiveDataGate::instance().enter_connection(path, kRestoreSwapPatience);
  if (!pass) return Unexpected(DatabaseError(DatabaseError::RestoreInProgress{}));
  return returning_sqlite_errors([&]() -> DatabaseResult<Connection> {
    KeptConnections& kept = KeptConnections::instance();
    std::optional<Connection> connection = kept.take(pass->key(), path);
    if (!connection) {
      connection = open_configured(path, true);
      keep_identity_current(*connection, pass->key());
    }
    if (auto identity = kept.identify(pass->key(), path)) {
      connection->return_to(std::make_unique<KeptLease>(std::move(*identity), std::move(*pass)));
    } else {
      connection->hold_until_closed(std::make_shared<LiveDataGate::Pass>(std::move(*pass)));
    }
    return std::move(*connection);
  });
}

DatabaseResult<Connection> open_read_only_connection(const std::filesystem::path& path) {
  auto pass = LiveDataGate::instance().enter_connection(path, kRestoreSwapPatience);
  if (!pass) return Unexpected(DatabaseError(DatabaseError::RestoreInProgress{}));
  return returning_sqlite_errors([&]() -> DatabaseResult<Connection> {
    Connection connection = Openers::open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
    connection.set_busy_timeout(kBusyTimeoutMilliseconds);
    connection.hold_until_closed(std::make_shared<LiveDataGate::Pass>(std::move(*pass)));
    return connection;
  });
}

DatabaseResult<Connection> open_immutable_connection(const std::filesystem::path& path) {
  auto pass = LiveDataGate::instance().enter_connection(path, kRestoreSwapPatience);
  if (!pass) return Unexpected(DatabaseError(DatabaseError::RestoreInProgress{}));
  return returning_sqlite_errors([&]() -> DatabaseResult<Connection> {
    Connection connection =
        Openers::open_uri(file_uri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
    turn_on_defensive_mode(connection);
    connection.hold_until_closed(std::make_shared<LiveDataGate::Pass>(std::move(*pass)));
    return connection;
  });
}

DatabaseResult<void> check_foreign_keys(Connection& connection) {
  return returning_sqlite_errors([&]() -> DatabaseResult<void> {
    if (auto violation = first_foreign_key_violation(connection)) {
      return Unexpected(integrity_check_failed(std::move(*violation), DatabaseError::IntegrityCheck::foreign_keys));
    }
    return {};
  });
}

DatabaseResult<void> verify_database_integrity(const std::filesystem::path& path) {
  // Verifying must not create the file it was asked about: SQLite would make a
  // new, empty and perfectly healthy database at a path whose file was lost.
  std::error_code status_error;
  if (!std::filesystem::exists(path, status_error) && !status_error) {
    return Unexpected(integrity_check_failed("database file is missing: " + path_text(path),
                                             DatabaseError::IntegrityCheck::contents));
  }
  auto opened = open_live(path, false);
  if (!opened) return Unexpected(std::move(opened).error());
  return returning_sqlite_errors([&]() -> DatabaseResult<void> {
    return contents_checked(*opened, checks_pass_side_by_side(*opened, path, open_reader_under_callers_pass));
  });
}

Expected<std::int64_t, SqliteError> read_user_version(Connection& connection) {
  try {
    return connection.query_int64("PRAGMA user_version");
  } catch (const SqliteError& error) {
    return Unexpected(error);
  }
}

DatabaseResult<DatabaseInspection> inspect_database_file(const std::filesystem::path& path,
                                                         std::optional<std::int64_t> expected_schema,
                                                         SchemaCheck schema_check) {
  return returning_sqlite_errors([&]() -> DatabaseResult<DatabaseInspection> {
    Connection connection = open_constraint_checker(path);
    return inspect_open_database(connection, path, expected_schema, schema_check);
  });
}

}  // namespace tolvane::database
