// Prepared statements kept for reuse on one connection. Loading a list of
// records runs the same few statements once per record; preparing each of them
// afresh every time costs more than running it. A finished statement is reset,
// its bindings cleared, and kept under its SQL text until the same text is
// prepared again on that connection. Taking and giving back a statement whose
// text the cache has seen before allocates nothing: an import runs a few
// statements for each of tens of thousands of rows. The cache also counts the
// statements in use, so that a connection is kept for later work only when
// none is left stepping.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  // Counts `statement`, just prepared, as in use until it is given back.
  void lend(sqlite3_stmt* statement) noexcept;
  // Keeps `statement` for reuse; finalizes it when the cache is closed or full.
  void give_back(sqlite3_stmt* statement) noexcept;
  // Statements taken or lent and not yet given back.
  [[nodiscard]] std::size_t in_use() const noexcept { return in_use_; }
  // Finalizes every idle statement and keeps none from now on: the
  // connection is closing.
  void close() noexcept;

 private:
  static constexpr std::size_t kMostIdleStatements = 64;
  // SQL texts remembered, idle statements or not; past it, texts without an
  // idle statement are forgotten.
  static constexpr std::size_t kMostTexts = 256;

  // A text's length and its first and last bytes: the statements of one
  // program seldom agree on all three, and a lookup of a long statement then
  // reads it once, to compare, rather than once more to hash. Texts that do
  // agree only share a bucket.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view sql) const noexcept;
  };

  // A place for a statement of `sql`, its text remembered; null when none can be had.
  std::vector<sqlite3_stmt*>* shelf_for(std::string_view sql);

  std::unordered_map<std::string, std::vector<sqlite3_stmt*>, TextHash, std::equal_to<>> idle_;
  std::size_t idle_count_ = 0;
  std::size_t in_use_ = 0;
  bool closed_ = false;
};

}  // namespace tolvane::database
