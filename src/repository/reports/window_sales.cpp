#include "repository/reports/window_sales.h"

#include <algorithm>

namespace tolvane::repository {
namespace {

// Both reads name the indexes made for this report, which hold every column
// they use: the planner's statistics, once a backup has gathered them, would
// otherwise rate narrower indexes as good enough and fetch each row from its
// table.

// The window's completed sales in the order of their completion, with all the
// report sums of them.
constexpr std::string_view kSelectWindowSales =
    "SELECT id,client_id,appointment_id,tip_minor,subtotal_minor,discount_minor,tax_minor,total_minor "
    "FROM transactions INDEXED BY idx_transactions_completed_sales "
    "WHERE status='completed' AND completed_at>=?1 AND completed_at<?2";

// The service lines of the sales whose keys lie in [?1, ?2], in the order of
// those keys.
constexpr std::string_view kSelectServiceLines =
    "SELECT transaction_id,service_id,description,quantity_milli,line_total_minor FROM transaction_items "
    "INDEXED BY idx_transaction_items_service_lines "
    "WHERE item_type='service' AND transaction_id>=?1 AND transaction_id<=?2";

// Reading the lines of every sale between the window's first and last key
// costs about a third of seeking one sale's lines, so one pass over them pays
// while the window's sales are at least a quarter of the sales in that span.
constexpr std::uint64_t kKeysPerSaleWorthOnePass = 4;

struct Sale {
  std::int64_t id = 0;
  std::optional<std::int64_t> appointment;
  SaleFigures figures;
};

// Adds `amount` into `total`; false when the sum does not fit in 64 bits.
[[nodiscard]] bool add_into(std::int64_t& total, std::int64_t amount) {
  auto sum = checked_add(total, amount);
  if (!sum) return false;
  total = *sum;
  return true;
}

// Adds the sale in `row` (of kSelectWindowSales) to the totals; false on overflow.
[[nodiscard]] bool add_sale(const database::Statement& row, SaleTotals& totals) {
  ++totals.count;
  return add_into(totals.tip_cents, row.column_int64(3)) && add_into(totals.subtotal_cents, row.column_int64(4)) &&
         add_into(totals.discount_cents, row.column_int64(5)) && add_into(totals.tax_cents, row.column_int64(6)) &&
         add_into(totals.total_cents, row.column_int64(7));
}

// Adds the service line in `row` (of kSelectServiceLines) to its sale and to
// its group; false on overflow.
[[nodiscard]] bool add_line(const database::Statement& row, Sale& sale, WindowSales& window) {
  const std::int64_t line_total = row.column_int64(4);
  const ServiceLineOrder::View key{row.column_optional_int64(1), row.column_text_view(2)};
  auto group = window.service_lines.find(key);
  if (group == window.service_lines.end()) {
    group = window.service_lines.emplace(ServiceLineKey{key.first, std::string(key.second)}, ServiceLineTotals{}).first;
  }
  if (sale.appointment && !add_into(sale.figures.service_cents, line_total)) return false;
  return add_into(group->second.quantity, row.column_int64(3) / 1000) &&
         add_into(group->second.revenue_cents, line_total);
}

// The service lines of `sales` (ascending by key). Where their keys lie close
// together, as over months or years of a book, one pass over the lines of
// that span in key order, merged with the sales and skipping the lines of
// sales outside the window; where they lie far apart, one seek per sale.
[[nodiscard]] bool add_service_lines(database::Connection& connection, std::vector<Sale>& sales, WindowSales& window) {
  if (sales.empty()) return true;
  auto lines = connection.prepare(kSelectServiceLines);
  const std::uint64_t span = static_cast<std::uint64_t>(sales.back().id) - static_cast<std::uint64_t>(sales.front().id);
  if (span / kKeysPerSaleWorthOnePass < sales.size()) {
    lines.bind_all(sales.front().id, sales.back().id);
    auto sale = sales.begin();
    while (lines.step()) {
      const std::int64_t id = lines.column_int64(0);
      while (sale->id < id) ++sale;  // the last sale's key bounds the lines read
      if (sale->id == id && !add_line(lines, *sale, window)) return false;
    }
    return true;
  }
  for (Sale& sale : sales) {
    lines.reset();
    lines.bind_all(sale.id, sale.id);
    while (lines.step()) {
      if (!add_line(lines, sale, window)) return false;
    }
  }
  return true;
}

}  // namespace

RepositoryResult<WindowSales> read_window_sales(database::Connection& connection, std::int64_t from, std::int64_t to) {
  WindowSales window;
  std::vector<Sale> sales;
  auto select = connection.prepare(kSelectWindowSales);
  select.bind_all(from, to);
  while (select.step()) {
    if (!add_sale(select, window.totals)) return Unexpected(RepositoryError::number_out_of_range());
    window.clients_served.push_back(select.column_int64(1));
    sales.push_back({select.column_int64(0), select.column_optional_int64(2), {0, select.column_int64(3)}});
  }
  std::sort(sales.begin(), sales.end(), [](const Sale& left, const Sale& right) { return left.id < right.id; });
  if (!add_service_lines(connection, sales, window)) return Unexpected(RepositoryError::number_out_of_range());

  for (const Sale& sale : sales) {
    if (sale.appointment) window.by_appointment.push_back({*sale.appointment, sale.figures});
  }
  std::sort(
      window.by_appointment.begin(), window.by_appointment.end(),
      [](const AppointmentSale& left, const AppointmentSale& right) { return left.appointment < right.appointment; });
  std::sort(window.clients_served.begin(), window.clients_served.end());
  window.clients_served.erase(std::unique(window.clients_served.begin(), window.clients_served.end()),
                              window.clients_served.end());
  return window;
}

std::vector<std::string_view> window_sales_statements() { return {kSelectWindowSales, kSelectServiceLines}; }

}  // namespace tolvane::repository
