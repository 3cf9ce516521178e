// The visit figures of every client at once, for lists of thousands of
// clients. Counting them client by client reads each client's appointments
// and sales where they lie, scattered over the whole file; two passes straight
// through the appointments and the sales read them in file order instead, and
// on a shop with years of history that is several times faster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

struct VisitFigures {
  std::optional<std::int64_t> last_completed_at;  // the latest completion of a completed appointment
  std::optional<std::int64_t> next_open_start;    // the earliest live appointment starting at or after now
  std::int64_t completed_visits = 0;
  std::int64_t lifetime_spend_cents = 0;  // the totals of completed sales
};

// The figures of every client, looked up by client row id.
class VisitFiguresByClient {
 public:
  // The figures of the client with row id `client_id`; all empty for a client
  // without appointments or sales, or one that is not in the list.
  [[nodiscard]] const VisitFigures& of(std::int64_t client_id) const;

 private:
  friend RepositoryResult<VisitFiguresByClient> load_visit_figures_of_all_clients(database::Connection&, std::int64_t);
  // Row ids are usually dense, so the figures sit in one array indexed by the
  // id's distance from the first; ids spread far apart (rows inserted with
  // chosen ids) are found by a binary search over the sorted ids instead.
  void index(std::vector<std::int64_t> sorted_client_ids);
  // The position of the client's figures, if it is listed.
  [[nodiscard]] std::optional<std::size_t> position(std::int64_t client_id) const;

  std::int64_t first_id_ = 0;
  bool dense_ = true;
  std::vector<std::int64_t> sparse_ids_;
  std::vector<VisitFigures> figures_;
  VisitFigures none_;
};

// A spend beyond 64 bits is the Sqlite error "integer overflow", as the
// database's own sum() would report it.
[[nodiscard]] RepositoryResult<VisitFiguresByClient> load_visit_figures_of_all_clients(database::Connection& connection,
                                                                                       std::int64_t now_unix_ms);

}  // namespace tolvane::repository
