// getReports: the shop's figures for one half-open window [from, to) of UTC
// instants: revenue of completed sales, production per groomer, revenue per
// service, client counts and appointment counts. A read: it opens its own
// connection, runs its aggregate queries outside any transaction and writes
// nothing, so a change committed between two queries may show in one figure
// and not yet in another.
//
//   auto report = get_reports(database_file, {"2025-03-01T00:00:00Z", "2025-04-01T00:00:00Z"});
//   if (!report) return Unexpected(report.error());  // InvalidDateTime, Validation, Database, Sqlite
//   Json answer = *report;
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "repository/reports/date_range.h"
#include "util/json.h"

namespace tolvane::repository {

// Every count is clamped at 0 when it is stored; averages come from the
// unclamped values, truncated toward zero, 0 when the divisor is 0.
struct RevenueSummary {
  std::uint64_t transaction_count = 0;
  std::int64_t subtotal_cents = 0;
  std::int64_t discount_cents = 0;
  std::int64_t tax_cents = 0;
  std::int64_t tip_cents = 0;
  std::int64_t total_cents = 0;
  std::int64_t average_ticket_cents = 0;
};

struct GroomerProduction {
  std::optional<std::string> groomer_id;  // none for appointments without a groomer
  std::string groomer_name;               // "Unassigned" then
  std::uint64_t appointments = 0;
  std::int64_t service_revenue_cents = 0;
  std::int64_t tips_cents = 0;
  std::int64_t average_ticket_cents = 0;
};

struct ServiceRevenue {
  std::optional<std::string> service_id;  // none for a line sold without a service
  std::string service_name;
  std::uint64_t quantity = 0;
  std::int64_t revenue_cents = 0;
  std::int64_t average_price_cents = 0;
};

struct CustomerReport {
  std::uint64_t new_clients = 0;
  std::uint64_t returning_clients = 0;
  std::uint64_t inactive_clients = 0;
  std::uint64_t clients_served = 0;
  double average_visits_per_client = 0.0;
};

struct AppointmentReport {
  std::uint64_t total = 0;
  std::uint64_t completed = 0;
  std::uint64_t cancelled = 0;
  std::uint64_t no_show = 0;
  double cancellation_rate = 0.0;  // a fraction, not a percentage
  double no_show_rate = 0.0;
};

struct BusinessReport {
  DateRange range;  // the texts as received
  RevenueSummary revenue;
  std::vector<GroomerProduction> groomers;  // highest service revenue first
  std::vector<ServiceRevenue> services;     // highest revenue first
  CustomerReport customers;
  AppointmentReport appointments;
};

void to_json(Json& json, const BusinessReport& report);

// Validation "Report end date must be after its start date." when to <= from,
// before the database is opened.
[[nodiscard]] RepositoryResult<BusinessReport> get_reports(const std::filesystem::path& database_path,
                                                           const DateRange& range);

// The appointments whose start lies in [from, to), whatever their status. Throws SqliteError.
[[nodiscard]] AppointmentReport load_appointment_report(database::Connection& connection, std::int64_t from,
                                                        std::int64_t to);

// The statements get_reports runs; for checks of their query plans.
[[nodiscard]] std::vector<std::string_view> report_statements();

// getReports (0: DateRange, required).
[[nodiscard]] RepositoryResult<Json> handle_get_reports(const RepositoryContext& context,
                                                        const OperationArguments& arguments);

}  // namespace tolvane::repository
