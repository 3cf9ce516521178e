#include "repository/reports/window_sales.h"

#include <algorithm>

namespace tolvane::repository {
namespace {

// One row per service line of each sale completed in the window, and one row
// with no line for a sale that has none. Both indexes hold every column read,
// so the sales come in the window's order and each sale's lines from one seek.
constexpr std::string_view kSelectWindowSaleLines =
    "SELECT t.client_id,t.appointment_id,t.tip_minor,i.service_id,i.description,i.quantity_milli,i.line_total_minor "
    "FROM transactions t INDEXED BY idx_transactions_completed_sales "
    "LEFT JOIN transaction_items i INDEXED BY idx_transaction_items_service_lines "
    "ON i.transaction_id=t.id AND i.item_type='service' "
    "WHERE t.status='completed' AND t.completed_at>=?1 AND t.completed_at<?2";

// Adds `amount` into `total`; false when the sum does not fit in 64 bits.
[[nodiscard]] bool add_into(std::int64_t& total, std::int64_t amount) {
  auto sum = checked_add(total, amount);
  if (!sum) return false;
  total = *sum;
  return true;
}

}  // namespace

RepositoryResult<WindowSales> read_window_sales(database::Connection& connection, std::int64_t from, std::int64_t to) {
  WindowSales sales;
  auto select = connection.prepare(kSelectWindowSaleLines);
  select.bind_all(from, to);
  while (select.step()) {
    sales.clients_served.push_back(select.column_int64(0));
    const bool has_line = !select.column_is_null(4);
    const std::int64_t line_total = has_line ? select.column_int64(6) : 0;
    if (!select.column_is_null(1)) {
      SaleFigures& sale = sales.by_appointment[select.column_int64(1)];
      sale.tip_cents = select.column_int64(2);
      if (!add_into(sale.service_cents, line_total)) return Unexpected(RepositoryError::number_out_of_range());
    }
    if (!has_line) continue;
    ServiceLineTotals& group =
        sales.service_lines[ServiceLineKey{select.column_optional_int64(3), select.column_text(4)}];
    if (!add_into(group.quantity, select.column_int64(5) / 1000) || !add_into(group.revenue_cents, line_total)) {
      return Unexpected(RepositoryError::number_out_of_range());
    }
  }
  std::sort(sales.clients_served.begin(), sales.clients_served.end());
  sales.clients_served.erase(std::unique(sales.clients_served.begin(), sales.clients_served.end()),
                             sales.clients_served.end());
  return sales;
}

std::string_view window_sales_statement() { return kSelectWindowSaleLines; }

}  // namespace tolvane::repository
