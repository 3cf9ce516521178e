/*
 * Explains each statement on a read-only connection and returns the distinct plans as indented
 * text. query_plans opens the database, registers the application's SQL functions, filters the
 * statements and drops repeated plans; explain turns SQLite's plan rows into lines. The statements
 * themselves are never run.
 */
#include "query_plans.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "database/row_id_lists.h"
#include "database/text_functions.h"

namespace tolvane::bench {
namespace {

constexpr std::size_t kShownStatementLength = 110;

bool touches_tables(std::string_view sql) {
  for (std::string_view verb : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH"})
    if (sql.starts_with(verb)) return true;
  return false;
}

// The plan's lines, indented by their depth in the plan tree.
std::string explain(sqlite3* connection, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  const std::string explained = "EXPLAIN QUERY PLAN " + sql;
  if (sqlite3_prepare_v2(connection, explained.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    throw std::runtime_error("cannot explain " + sql.substr(0, kShownStatementLength) + ": " +
                             sqlite3_errmsg(connection));
  }
  std::vector<std::pair<int, int>> depths;  // (id, depth)
  std::string plan;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const int id = sqlite3_column_int(statement, 0);
    const int parent = sqlite3_column_int(statement, 1);
    const auto found =
        std::find_if(depths.begin(), depths.end(), [&](const auto& entry) { return entry.first == parent; });
    // A parent's row comes before its children's; a top-level row has parent 0, which is not
    // found. Rows (id 2, parent 0) and (id 5, parent 2) get depths 1 and 2, indented by 2 and 4
    // spaces.
    const int depth = found == depths.end() ? 1 : found->second + 1;
    depths.emplace_back(id, depth);
    plan += std::string(static_cast<std::size_t>(2 * depth), ' ');
    plan += reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
    plan += '\n';
  }
  sqlite3_finalize(statement);
  return plan;
}

}  // namespace

std::vector<std::string> query_plans(const std::filesystem::path& database_file,
                                     const std::vector<std::string>& statements) {
  sqlite3* connection = nullptr;
  if (sqlite3_open_v2(database_file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, and it must still be closed.
    sqlite3_close(connection);
    throw std::runtime_error("cannot open " + database_file.string());
  }
  // Preparing a statement resolves its function names even under EXPLAIN, so the functions must be
  // registered before the first explain.
  database::define_text_functions(connection);
  database::define_row_id_functions(connection);
  std::vector<std::string> plans;
  std::vector<std::string> seen;
  try {
    for (const std::string& sql : statements) {
      if (!touches_tables(sql)) continue;
      const std::string plan = explain(connection, sql);
      // Compares the plan text alone: of two different statements with the same plan, only the
      // first is shown.
      if (std::find(seen.begin(), seen.end(), plan) != seen.end()) continue;
      seen.push_back(plan);
      const bool shortened = sql.size() > kShownStatementLength;
      plans.push_back(sql.substr(0, kShownStatementLength) + (shortened ? "…" : "") + "\n" + plan);
    }
  } catch (...) {
    // The connection is a bare pointer, so it is closed here before the exception travels on.
    sqlite3_close(connection);
    throw;
  }
  sqlite3_close(connection);
  return plans;
}

}  // namespace tolvane::bench
