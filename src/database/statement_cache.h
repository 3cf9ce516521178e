// Prepared statements kept for reuse on one connection. Loading a list of
// records runs the same few statements once per record; preparing each of them
// afresh every time costs more than running it. A finished statement is reset,
// its bindings cleared, and kept under its SQL text until the same text is
// prepared again on that connection.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3_stmt;

namespace tolvane::database {

class StatementCache {
 public:
  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache();

  // An idle statement prepared from exactly `sql`, or null.
  [[nodiscard]] sqlite3_stmt* take(std::string_view sql);
  // Keeps `statement` for reuse; finalizes it when the cache is closed or full.
  void give_back(sqlite3_stmt* statement) noexcept;
  // Finalizes every idle statement and keeps none from now on: the
  // connection is closing.
  void close() noexcept;

 private:
  static constexpr std::size_t kMostIdleStatements = 64;

  std::unordered_multimap<std::string, sqlite3_stmt*> idle_;
  bool closed_ = false;
};

}  // namespace tolvane::database
