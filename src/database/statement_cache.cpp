#include "database/statement_cache.h"

#include <sqlite3.h>

#include <exception>

namespace tolvane::database {

StatementCache::~StatementCache() { close(); }

sqlite3_stmt* StatementCache::take(std::string_view sql) {
  const auto found = idle_.find(std::string(sql));
  if (found == idle_.end()) return nullptr;
  sqlite3_stmt* statement = found->second;
  idle_.erase(found);
  ++in_use_;
  return statement;
}

void StatementCache::lend(sqlite3_stmt* statement) noexcept {
  if (statement != nullptr) ++in_use_;
}

void StatementCache::give_back(sqlite3_stmt* statement) noexcept {
  if (statement == nullptr) return;
  --in_use_;
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (closed_ || idle_.size() >= kMostIdleStatements) {
    sqlite3_finalize(statement);
    return;
  }
  try {
    idle_.emplace(sqlite3_sql(statement), statement);
  } catch (const std::exception&) {
    sqlite3_finalize(statement);
  }
}

void StatementCache::close() noexcept {
  closed_ = true;
  for (const auto& [sql, statement] : idle_) sqlite3_finalize(statement);
  idle_.clear();
}

}  // namespace tolvane::database
