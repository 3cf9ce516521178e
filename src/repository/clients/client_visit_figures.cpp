/*
 * Builds the figures in memory: the sorted client ids fix the layout of one array, then a pass
 * over the appointments and a pass over the completed sales add each row to its client's slot.
 * Both passes and the later lookups go through the same position function, so the index must be
 * built before any row is counted. Rows whose client has no position are passed over.
 */
#include "repository/clients/client_visit_figures.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "repository/core/record_lists.h"
#include "repository/scheduling/appointment_words.h"

namespace tolvane::repository {
namespace {

// The order is required: index takes the first and last id as bounds, and the sparse lookup is a
// binary search.
constexpr std::string_view kClientIds = "SELECT id FROM clients ORDER BY id";

const std::string& appointments_sql() {
  static const std::string sql =
      fmt::format("SELECT client_id, status='completed', completed_at, status IN ({}), starts_at FROM appointments",
                  live_appointment_statuses_sql());
  return sql;
}

// NOT INDEXED: the status index would fetch every row out of file order.
constexpr std::string_view kCompletedSales =
    "SELECT client_id, total_minor FROM transactions NOT INDEXED WHERE status='completed'";

}  // namespace

void VisitFiguresByClient::index(std::vector<std::int64_t> sorted_client_ids) {
  if (sorted_client_ids.empty()) return;
  first_id_ = sorted_client_ids.front();
  // Subtracted as unsigned, since the distance from a negative id to a large positive one can
  // exceed the signed range.
  const std::uint64_t span =
      static_cast<std::uint64_t>(sorted_client_ids.back()) - static_cast<std::uint64_t>(first_id_);
  // The ids 1 to 1000 have span 999, below 8096, so they are dense; the two ids 1 and 1000000 have
  // span 999999, not below 4104, so they are sparse and take two slots.
  dense_ = span < 4 * sorted_client_ids.size() + 4096;
  figures_.resize(dense_ ? static_cast<std::size_t>(span) + 1 : sorted_client_ids.size());
  if (!dense_) sparse_ids_ = std::move(sorted_client_ids);
}

std::optional<std::size_t> VisitFiguresByClient::position(std::int64_t client_id) const {
  if (dense_) {
    // An id below the first wraps to a huge offset, so one comparison rejects ids on either side;
    // without clients the array is empty and every id is rejected.
    const std::uint64_t offset = static_cast<std::uint64_t>(client_id) - static_cast<std::uint64_t>(first_id_);
    if (offset >= figures_.size()) return std::nullopt;
    return static_cast<std::size_t>(offset);
  }
  const auto found = std::lower_bound(sparse_ids_.begin(), sparse_ids_.end(), client_id);
  if (found == sparse_ids_.end() || *found != client_id) return std::nullopt;
  return static_cast<std::size_t>(found - sparse_ids_.begin());
}

const VisitFigures& VisitFiguresByClient::of(std::int64_t client_id) const {
  const auto at = position(client_id);
  return at ? figures_[*at] : none_;
}

RepositoryResult<VisitFiguresByClient> load_visit_figures_of_all_clients(database::Connection& connection,
                                                                         std::int64_t now_unix_ms) {
  return returning_repository_errors([&]() -> RepositoryResult<VisitFiguresByClient> {
    VisitFiguresByClient by_client;
    by_client.index(select_row_ids(connection, kClientIds));

    auto appointments = connection.prepare(appointments_sql());
    while (appointments.step()) {
      const auto at = by_client.position(appointments.column_int64(0));
      if (!at) continue;
      VisitFigures* client = &by_client.figures_[*at];
      if (appointments.column_int64(1) != 0) {
        // Counted even when the completion time is null, which only the latest completion needs.
        ++client->completed_visits;
        if (const auto completed_at = appointments.column_optional_int64(2)) {
          client->last_completed_at = std::max(client->last_completed_at.value_or(*completed_at), *completed_at);
        }
      }
      const std::int64_t starts_at = appointments.column_int64(4);
      if (appointments.column_int64(3) != 0 && starts_at >= now_unix_ms) {
        client->next_open_start = std::min(client->next_open_start.value_or(starts_at), starts_at);
      }
    }
    auto sales = connection.prepare(kCompletedSales);
    while (sales.step()) {
      const auto at = by_client.position(sales.column_int64(0));
      if (!at) continue;
      VisitFigures* client = &by_client.figures_[*at];
      // The wrapped sum is stored even on overflow, but the throw discards the whole result with
      // it.
      if (__builtin_add_overflow(client->lifetime_spend_cents, sales.column_int64(1), &client->lifetime_spend_cents))
        throw database::SqliteError(SQLITE_ERROR, "integer overflow");
    }
    return by_client;
  });
}

}  // namespace tolvane::repository
