#pragma once
// The first rows of a stream in a given order, and how many rows it held,
// without sorting the whole stream: a search that matches most of the shop
// lists one page of it and counts the rest in the same pass.
//
//   FirstRows<Row, decltype(before)> first(offset + limit, before);
//   while (matches.step()) first.offer(Row{...});
//   std::vector<Row> rows = std::move(first).sorted();   // at most offset + limit
//
// compare_nocase orders texts as SQLite's NOCASE collation does, for lists
// whose order a statement gave as "COLLATE NOCASE".

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane::repository {

// Negative, zero or positive as `a` comes before, with or after `b`: ASCII
// letters without regard to case, then the shorter text first.
inline int compare_nocase(std::string_view a, std::string_view b) {
  const int order = sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(std::min(a.size(), b.size())));
  if (order != 0) return order;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// `Before(a, b)` is true when row a comes before row b.
template <typename Row, typename Before>
class FirstRows {
 public:
  FirstRows(std::size_t kept, Before before) : kept_(kept), before_(std::move(before)) {}

  void offer(Row row) {
    ++offered_;
    if (kept_ == 0) return;
    // A heap whose front is the last row kept, the one a better row replaces.
    if (rows_.size() < kept_) {
      rows_.push_back(std::move(row));
      std::ranges::push_heap(rows_, before_);
    } else if (before_(row, rows_.front())) {
      std::ranges::pop_heap(rows_, before_);
      rows_.back() = std::move(row);
      std::ranges::push_heap(rows_, before_);
    }
  }

  [[nodiscard]] std::int64_t offered() const { return offered_; }

  // The rows kept, first to last.
  [[nodiscard]] std::vector<Row> sorted() && {
    std::ranges::sort_heap(rows_, before_);
    return std::move(rows_);
  }

 private:
  std::size_t kept_;
  Before before_;
  std::vector<Row> rows_;
  std::int64_t offered_ = 0;
};

}  // namespace tolvane::repository
