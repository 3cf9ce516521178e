/*
 * Idle statements lie on shelves, one vector per SQL text. Taking a shelved statement or lending a
 * new one raises the in-use count, and giving either back lowers it, then shelves or finalizes the
 * statement. After closing, those still out are finalized as they come back.
 */
#include "database/statement_cache.h"

#include <sqlite3.h>

#include <exception>

namespace tolvane::database {

namespace {

constexpr std::size_t kHashedEndBytes = 64;

}  // namespace

std::size_t StatementCache::TextHash::operator()(std::string_view sql) const noexcept {
  const std::hash<std::string_view> hash;
  if (sql.size() <= 2 * kHashedEndBytes) return hash(sql);
  // A 200-byte text hashes bytes 0 to 63 and 136 to 199; texts that differ only between them
  // collide, and the map's equality still tells them apart.
  return hash(sql.substr(0, kHashedEndBytes)) ^ (hash(sql.substr(sql.size() - kHashedEndBytes)) * 31) ^ sql.size();
}

StatementCache::~StatementCache() { close(); }

sqlite3_stmt* StatementCache::take(std::string_view sql) {
  const auto found = idle_.find(sql);
  if (found == idle_.end() || found->second.empty()) return nullptr;
  sqlite3_stmt* statement = found->second.back();
  found->second.pop_back();
  --idle_count_;
  ++in_use_;
  return statement;
}

void StatementCache::lend(sqlite3_stmt* statement) noexcept {
  if (statement != nullptr) ++in_use_;
}

std::vector<sqlite3_stmt*>* StatementCache::shelf_for(std::string_view sql) {
  if (const auto found = idle_.find(sql); found != idle_.end()) return &found->second;
  // give_back gets here with at most 63 idle statements, so at most 63 shelves are filled and the
  // sweep makes room.
  if (idle_.size() >= kMostTexts) std::erase_if(idle_, [](const auto& text) { return text.second.empty(); });
  if (idle_.size() >= kMostTexts) return nullptr;
  return &idle_.try_emplace(std::string(sql)).first->second;
}

void StatementCache::give_back(sqlite3_stmt* statement) noexcept {
  if (statement == nullptr) return;
  --in_use_;
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (closed_ || idle_count_ >= kMostIdleStatements) {
    sqlite3_finalize(statement);
    return;
  }
  try {
    std::vector<sqlite3_stmt*>* shelf = shelf_for(sqlite3_sql(statement));
    if (shelf == nullptr) {
      sqlite3_finalize(statement);
      return;
    }
    shelf->push_back(statement);
    // Counted only after push_back, which can throw: the handler then finalizes a statement the
    // count never included.
    ++idle_count_;
  } catch (const std::exception&) {
    sqlite3_finalize(statement);
  }
}

void StatementCache::close() noexcept {
  closed_ = true;
  for (const auto& [sql, statements] : idle_)
    for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
  idle_.clear();
  idle_count_ = 0;
}

}  // namespace tolvane::database
