// The completed sales of a report's window [from, to), read once with their
// service lines and summed here into what the report's figures need of them:
// each appointment's sale (its service revenue and tip), the service lines per
// service and description, and the clients served.
//
// SQLite would group these by sorting every line of the window, which on a
// shop's years of sales costs more than reading them; a shop sells a handful
// of services to a few groomers, so small maps hold the groups instead.
//
//   auto sales = read_window_sales(connection, from, to);
//   if (!sales) return Unexpected(sales.error());  // NumberOutOfRange when a sum overflows
//   sales->by_appointment.find(appointment_id);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

struct SaleFigures {
  std::int64_t service_cents = 0;  // the sum of its service lines
  std::int64_t tip_cents = 0;
};

struct ServiceLineTotals {
  std::int64_t quantity = 0;  // whole units per line: 1,500 milli counts 1, 999 counts 0
  std::int64_t revenue_cents = 0;
};

// A service line's group: the line's service (none for a line sold without one) and description.
using ServiceLineKey = std::pair<std::optional<std::int64_t>, std::string>;

struct WindowSales {
  // The completed sale of each appointment, for the sales completed in the
  // window that belong to an appointment (an appointment has at most one).
  std::unordered_map<std::int64_t, SaleFigures> by_appointment;
  std::map<ServiceLineKey, ServiceLineTotals> service_lines;
  std::vector<std::int64_t> clients_served;  // distinct, ascending
};

// Reads the window's completed sales. Throws SqliteError when a statement fails.
[[nodiscard]] RepositoryResult<WindowSales> read_window_sales(database::Connection& connection, std::int64_t from,
                                                              std::int64_t to);

// The statement read_window_sales runs, for checks of its query plan.
[[nodiscard]] std::string_view window_sales_statement();

}  // namespace tolvane::repository
