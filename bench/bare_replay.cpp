#include "bare_replay.h"

#include <sqlite3.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "database/connection.h"

namespace tolvane::bench {
namespace {

std::atomic<bool> recording{false};
std::mutex recorded_mutex;
std::vector<std::string> recorded;

// Trigger bodies are reported as "-- TRIGGER name"; they run again by themselves.
bool is_recorded(std::string_view unexpanded) { return !unexpanded.starts_with("--"); }

int on_statement(unsigned, void*, void* statement, void* unexpanded) {
  if (!recording || !is_recorded(static_cast<const char*>(unexpanded))) return 0;
  char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  if (expanded == nullptr) return 0;
  std::lock_guard lock(recorded_mutex);
  recorded.emplace_back(expanded);
  sqlite3_free(expanded);
  return 0;
}

// Every connection reports while recording, also one kept open from before.
int on_open(sqlite3* connection, const char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, on_statement, nullptr);
  return SQLITE_OK;
}

[[noreturn]] void fail(sqlite3* connection, sqlite3_stmt* statement, const std::string& sql) {
  const std::string message =
      "bare replay failed: " + std::string(sqlite3_errmsg(connection)) + " in " + sql.substr(0, 120);
  sqlite3_finalize(statement);
  throw std::runtime_error(message);
}

// The replay's connection to `database_file`, opened as the operations open
// theirs (the same pragmas and SQL functions: synchronous level, foreign keys,
// page cache and memory map alike) on first use and kept for the program's
// life, as the operations keep theirs.
sqlite3* replay_connection(const std::filesystem::path& database_file) {
  static std::map<std::filesystem::path, database::Connection> connections;
  if (const auto open = connections.find(database_file); open != connections.end()) return open->second.handle();
  auto opened = database::open_connection(database_file);
  if (!opened) throw std::runtime_error("bare replay could not open " + database_file.string());
  return connections.emplace(database_file, std::move(*opened)).first->second.handle();
}

}  // namespace

void install_statement_recorder() {
  // The C API declares the entry point as void(void) and calls it with the
  // extension signature.
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&on_open));
}

std::vector<std::string> record_statements(const std::function<void()>& run) {
  {
    std::lock_guard lock(recorded_mutex);
    recorded.clear();
  }
  recording = true;
  run();
  recording = false;
  std::lock_guard lock(recorded_mutex);
  return std::move(recorded);
}

void replay_bare(const std::filesystem::path& database_file, const std::vector<std::string>& statements) {
  sqlite3* connection = replay_connection(database_file);
  for (const std::string& sql : statements) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
      fail(connection, statement, sql);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        switch (sqlite3_column_type(statement, column)) {
          case SQLITE_TEXT:
            static_cast<void>(sqlite3_column_text(statement, column));
            break;
          case SQLITE_FLOAT:
            static_cast<void>(sqlite3_column_double(statement, column));
            break;
          default:
            static_cast<void>(sqlite3_column_int64(statement, column));
        }
      }
    }
    if (result != SQLITE_DONE) fail(connection, statement, sql);
    sqlite3_finalize(statement);
  }
}

}  // namespace tolvane::bench
