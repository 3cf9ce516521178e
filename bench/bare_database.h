/*
 * Each class owns one SQLite handle, released in its destructor, and turns result codes into
 * exceptions. A statement refers to its database for error messages, so the database must outlive
 * it. Parameters are bound before the first step, and columns are read only after a step that
 * returned true.
 */
#pragma once
// A database file opened through the plain SQLite C API, for the floors that
// our own code is measured against; every failure throws std::runtime_error
// with SQLite's message.
//
//   BareDatabase copy(path, SQLITE_OPEN_READONLY);
//   BareStatement rows(copy, "SELECT ...");
//   while (rows.step()) rows.text(0);

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tolvane::bench {

class BareDatabase {
 public:
  BareDatabase(const std::filesystem::path& file, int flags) {
    if (sqlite3_open_v2(file.c_str(), &handle_, flags, nullptr) != SQLITE_OK) fail("opening " + file.string());
  }
  BareDatabase(const BareDatabase&) = delete;
  BareDatabase& operator=(const BareDatabase&) = delete;
  ~BareDatabase() { sqlite3_close(handle_); }

  sqlite3* handle() const { return handle_; }
  // The handle is null when SQLite could not allocate one, so there is no connection to ask for a
  // message.
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + ": " + (handle_ != nullptr ? sqlite3_errmsg(handle_) : "out of memory"));
  }
  void exec(const std::string& sql) const {
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }

 private:
  sqlite3* handle_ = nullptr;
};

class BareStatement {
 public:
  BareStatement(const BareDatabase& database, const std::string& sql) : database_(database), sql_(sql) {
    if (sqlite3_prepare_v2(database.handle(), sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) database.fail(sql);
  }
  BareStatement(const BareStatement&) = delete;
  BareStatement& operator=(const BareStatement&) = delete;
  ~BareStatement() { sqlite3_finalize(statement_); }

  BareStatement& bind(int at, const std::string& text) {
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, so `text` may be a
    // temporary.
    if (sqlite3_bind_text(statement_, at, text.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK) database_.fail(sql_);
    return *this;
  }
  // True while there is a row.
  bool step() {
    // Once this has returned false, a further call runs the query again from its first row.
    const int stepped = sqlite3_step(statement_);
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) database_.fail(sql_);
    return stepped == SQLITE_ROW;
  }
  std::string text(int column) const {
    // Columns count from 0. NULL and an empty string both come back as "", and is_null tells them
    // apart.
    const unsigned char* value = sqlite3_column_text(statement_, column);
    return value != nullptr ? reinterpret_cast<const char*>(value) : "";
  }
  bool is_null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  sqlite3_int64 integer(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  const BareDatabase& database_;
  // Kept to name the query when a later bind or step fails.
  std::string sql_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace tolvane::bench
