/*
 * Builds a business report over a time window from SQLite: revenue, groomer production, service
 * sales, customer counts and appointment counts. get_reports checks the range and reads the
 * window's sales once; the revenue, groomer, service and customer sections all draw on that one
 * WindowSales, so it has to be read first. Appointment counts come from a query of their own. The
 * queries here take the window as half-open, from included and to excluded, so adjoining windows
 * share no row. Money stays in whole cents, and the to_json overloads at the end turn the finished
 * report into the handler's answer.
 */
#include "repository/reports/business_report.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/reports/window_sales.h"

namespace tolvane::repository {
namespace {

// 365 days of 86,400,000 ms: a client with no completed sale in this span
// before the end of the window counts as inactive.
constexpr std::int64_t kInactiveAfterMs = 31'536'000'000;

// The appointments completed in the window; the window is the appointment's
// completion, not its sale's.
constexpr std::string_view kSelectCompletedAppointments =
    "SELECT id,groomer_id FROM appointments INDEXED BY idx_appointments_completed_reporting "
    "WHERE status='completed' AND completed_at>=?1 AND completed_at<?2";

// The completed sale of each appointment in ?1 (a JSON list of their keys),
// with its tip and the sum of its service lines; an appointment has at most one.
constexpr std::string_view kSelectAppointmentSales =
    "SELECT a.value,t.tip_minor,(SELECT coalesce(sum(i.line_total_minor),0) FROM transaction_items i "
    "INDEXED BY idx_transaction_items_service_lines WHERE i.transaction_id=t.id AND i.item_type='service') "
    "FROM json_each(?1) a CROSS JOIN transactions t INDEXED BY idx_transactions_appointment_completed "
    "ON t.appointment_id=a.value AND t.status='completed'";

constexpr std::string_view kSelectGroomer = "SELECT public_id,display_name FROM staff WHERE id=?1";

constexpr std::string_view kSelectService = "SELECT public_id,name FROM services WHERE id=?1";

// Counts by creation time alone, so a client created in the window is new whether or not they
// bought anything and whatever their account status.
constexpr std::string_view kCountNewClients = "SELECT count(*) FROM clients WHERE created_at>=?1 AND created_at<?2";

// Of the clients served in the window (?1, a JSON list of their keys), the
// active ones who had bought before it (?2 is the window's start), each looked
// up once and its earlier sales through its own completed sales.
constexpr std::string_view kCountReturningClients =
    "SELECT count(*) FROM json_each(?1) w CROSS JOIN clients c ON c.id=w.value WHERE c.account_status='active' "
    "AND EXISTS (SELECT 1 FROM transactions e INDEXED BY idx_transactions_client_completed "
    "WHERE e.client_id=c.id AND e.status='completed' AND e.completed_at<?2)";

// The clients of the sales completed before ?1, at most ?2 rows (a client
// once per such sale).
constexpr std::string_view kSelectEarlierBuyers =
    "SELECT client_id FROM transactions INDEXED BY idx_transactions_completed_sales "
    "WHERE status='completed' AND completed_at<?1 LIMIT ?2";

// Active clients who have bought, but not since ?1: their last completed sale,
// read from the end of their own completed sales, is older.
constexpr std::string_view kCountInactiveClients =
    "SELECT count(*) FROM clients c WHERE c.account_status='active' "
    "AND (SELECT max(t.completed_at) FROM transactions t INDEXED BY idx_transactions_client_completed "
    "WHERE t.client_id=c.id AND t.status='completed')<?1";

// The window here is the appointment's start, not its completion. Over no rows sum() gives NULL,
// which coalesce turns into 0. An appointment in some other status counts only towards the first
// column, so the three sums may fall short of the total.
constexpr std::string_view kSelectAppointmentCounts =
    "SELECT count(*),coalesce(sum(status='completed'),0),coalesce(sum(status='cancelled'),0),"
    "coalesce(sum(status='no_show'),0) FROM appointments WHERE starts_at>=?1 AND starts_at<?2";

// report_statements hands this list out, so a statement added above belongs here as well.
constexpr std::array kReportStatements = {kSelectCompletedAppointments,
                                          kSelectAppointmentSales,
                                          kSelectGroomer,
                                          kSelectService,
                                          kCountNewClients,
                                          kCountReturningClients,
                                          kSelectEarlierBuyers,
                                          kCountInactiveClients,
                                          kSelectAppointmentCounts};

// A negative count becomes 0; cast straight to unsigned it would wrap to a huge number.
std::uint64_t clamped(std::int64_t count) { return count < 0 ? 0 : static_cast<std::uint64_t>(count); }

// Integer division drops the remainder: 10000 cents over 3 gives 3333. A count of zero gives 0
// instead of dividing by it.
std::int64_t average(std::int64_t sum, std::int64_t count) { return count == 0 ? 0 : sum / count; }

double fraction(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// The one row of an aggregate `sql` over the window [from, to).
database::Statement aggregate_row(database::Connection& connection, std::string_view sql, std::int64_t from,
                                  std::int64_t to) {
  auto select = connection.prepare(sql);
  select.bind_all(from, to);
  // An aggregate without GROUP BY yields one row even when nothing matches, so a step without a
  // row can only be a failure. The statement is returned still standing on that row, ready for its
  // columns to be read.
  if (!select.step()) throw connection.last_error();
  return select;
}

std::int64_t count_in_window(database::Connection& connection, std::string_view sql, std::int64_t from,
                             std::int64_t to) {
  return aggregate_row(connection, sql, from, to).column_int64(0);
}

// The average ticket divides the total, not the subtotal, by the number of sales, so a window
// without sales reports 0.
RevenueSummary revenue_of(const SaleTotals& totals) {
  return RevenueSummary{clamped(totals.count),
                        totals.subtotal_cents,
                        totals.discount_cents,
                        totals.tax_cents,
                        totals.tip_cents,
                        totals.total_cents,
                        average(totals.total_cents, totals.count)};
}

// Production summed per groomer (none for appointments without one).
struct GroomerTotals {
  // Appointments that have a completed sale; one without such a sale is never added here.
  std::int64_t pairs = 0;
  std::int64_t service_cents = 0;
  std::int64_t tip_cents = 0;
};
using TotalsByGroomer = std::map<std::optional<std::int64_t>, GroomerTotals>;

// Counts one appointment and sale pair for its groomer.
RepositoryResult<void> add_pair(GroomerTotals& totals, const SaleFigures& sale) {
  // Both sums are worked out before the totals are written, so an addition that fails leaves the
  // groomer's totals as they were.
  auto service = checked_add(totals.service_cents, sale.service_cents);
  if (!service) return Unexpected(std::move(service).error());
  auto tips = checked_add(totals.tip_cents, sale.tip_cents);
  if (!tips) return Unexpected(std::move(tips).error());
  totals = {totals.pairs + 1, *service, *tips};
  return {};
}

// The groomer is empty where the appointment's groomer_id is NULL.
struct CompletedAppointment {
  std::int64_t id = 0;
  std::optional<std::int64_t> groomer;
};

// Each completed appointment of the window paired with its completed sale:
// found among the window's sales (both ascending by appointment, walked side
// by side), or else (a sale completed before or after the window, or none)
// looked up with the others so left in one statement.
RepositoryResult<TotalsByGroomer> sum_groomer_pairs(database::Connection& connection, const WindowSales& sales,
                                                    std::int64_t from, std::int64_t to) {
  std::vector<CompletedAppointment> completed;
  auto appointments = connection.prepare(kSelectCompletedAppointments);
  appointments.bind_all(from, to);
  while (appointments.step())
    completed.push_back({appointments.column_int64(0), appointments.column_optional_int64(1)});
  // The select promises no order, and the walk below only moves forward through the sales, so the
  // ids must ascend.
  std::sort(completed.begin(), completed.end(),
            [](const CompletedAppointment& left, const CompletedAppointment& right) { return left.id < right.id; });

  // The empty key sorts before every groomer id, so unassigned work comes first in this map and,
  // on equal revenue, in the final list too.
  TotalsByGroomer by_groomer;
  // The later look-up returns only appointment ids, so each unmatched appointment's groomer is
  // kept here to credit its sale.
  std::unordered_map<std::int64_t, std::optional<std::int64_t>> groomer_of_unmatched;
  auto sale = sales.by_appointment.begin();
  // With appointments 3, 5, 9 and sales for 3, 4, 9: 3 pairs at once; for 5 the walk passes 3 and
  // 4, stops at 9 and leaves 5 unmatched; 9 then pairs with the sale it stopped at. The iterator
  // stays put after a match, since the next larger id moves it on.
  for (const CompletedAppointment& appointment : completed) {
    while (sale != sales.by_appointment.end() && sale->appointment < appointment.id) ++sale;
    if (sale == sales.by_appointment.end() || sale->appointment != appointment.id) {
      groomer_of_unmatched.emplace(appointment.id, appointment.groomer);
    } else if (auto added = add_pair(by_groomer[appointment.groomer], sale->figures); !added) {
      return Unexpected(std::move(added).error());
    }
  }
  if (groomer_of_unmatched.empty()) return by_groomer;

  std::vector<std::int64_t> unmatched;
  for (const auto& [appointment, groomer] : groomer_of_unmatched) unmatched.push_back(appointment);
  auto outside = connection.prepare(kSelectAppointmentSales);
  // The ids become a JSON list such as [12,15] for json_each, so one bound value carries any
  // number of them. They are integers and need no quoting.
  outside.bind_text(1, fmt::format("[{}]", fmt::join(unmatched, ",")));
  // An appointment without a completed sale yields no row and so adds nothing to its groomer's
  // count.
  while (outside.step()) {
    // The select gives the tip before the service sum, while SaleFigures takes the service sum
    // first, hence column 2 ahead of column 1.
    const SaleFigures sale{outside.column_int64(2), outside.column_int64(1)};
    // Each id returned came from the bound list, so at() finds it. The index on by_groomer starts
    // a groomer seen for the first time at zero totals.
    auto added = add_pair(by_groomer[groomer_of_unmatched.at(outside.column_int64(0))], sale);
    if (!added) return Unexpected(std::move(added).error());
  }
  return by_groomer;
}

// One row per groomer, named from the staff row, highest service revenue first.
RepositoryResult<std::vector<GroomerProduction>> load_groomers(database::Connection& connection,
                                                               const WindowSales& sales, std::int64_t from,
                                                               std::int64_t to) {
  auto by_groomer = sum_groomer_pairs(connection, sales, from, to);
  if (!by_groomer) return Unexpected(std::move(by_groomer).error());
  std::vector<GroomerProduction> groomers;
  auto staff = connection.prepare(kSelectGroomer);
  for (const auto& [groomer, totals] : *by_groomer) {
    // A groomer's ticket is services plus tips: 9000 and 1500 cents over 2 pairs average 5250.
    auto ticket = checked_add(totals.service_cents, totals.tip_cents);
    if (!ticket) return Unexpected(std::move(ticket).error());
    // The row starts as unassigned and keeps that name and an absent id both for work without a
    // groomer and for a groomer whose staff row isn't found.
    GroomerProduction row{std::nullopt,         "Unassigned",     clamped(totals.pairs),
                          totals.service_cents, totals.tip_cents, average(*ticket, totals.pairs)};
    if (groomer) {
      // One prepared statement serves every groomer; SQLite refuses a new binding on a statement
      // that has been stepped until it is reset.
      staff.reset();
      staff.bind_int64(1, *groomer);
      if (staff.step()) {
        row.groomer_id = staff.column_text(0);
        row.groomer_name = staff.column_text(1);
      }
    }
    groomers.push_back(std::move(row));
  }
  // Being stable, the sort leaves groomers of equal revenue in the map's order, by row id, so ties
  // come out the same each time.
  std::stable_sort(groomers.begin(), groomers.end(), [](const GroomerProduction& left, const GroomerProduction& right) {
    return left.service_revenue_cents > right.service_revenue_cents;
  });
  return groomers;
}

// A line's service names its row; a line sold without one goes by its description.
std::vector<ServiceRevenue> load_services(database::Connection& connection, const WindowSales& sales) {
  std::vector<ServiceRevenue> services;
  auto service = connection.prepare(kSelectService);
  for (const auto& [key, totals] : sales.service_lines) {
    const auto& [service_id, description] = key;
    // The line's own description stands as the name unless the service row is found below. The
    // average is per unit sold, not per line: 10000 cents over a quantity of 3 gives 3333.
    ServiceRevenue row{std::nullopt, description, clamped(totals.quantity), totals.revenue_cents,
                       average(totals.revenue_cents, totals.quantity)};
    if (service_id) {
      service.reset();
      service.bind_int64(1, *service_id);
      if (service.step()) {
        row.service_id = service.column_text(0);
        row.service_name = service.column_text(1);
      }
    }
    services.push_back(std::move(row));
  }
  // Services of equal revenue keep the order they have in service_lines.
  std::stable_sort(services.begin(), services.end(), [](const ServiceRevenue& left, const ServiceRevenue& right) {
    return left.revenue_cents > right.revenue_cents;
  });
  return services;
}

// The clients served in the window who may have bought before it. When fewer
// sales came before the window than it served clients (a window reaching back
// to the shop's first days), only those of the served who made one of them;
// otherwise every client served, each to be looked up.
std::vector<std::int64_t> maybe_returning(database::Connection& connection, const std::vector<std::int64_t>& served,
                                          std::int64_t from) {
  std::vector<std::int64_t> earlier;
  auto select = connection.prepare(kSelectEarlierBuyers);
  // Reading stops at as many rows as there are clients served, so this probe costs no more than
  // the look-ups it may save.
  select.bind_all(from, static_cast<std::int64_t>(served.size()));
  while (select.step()) earlier.push_back(select.column_int64(0));
  // A full read means the earlier sales are at least as many as the clients served: with 5 served
  // and 5 rows read, all 5 are returned. With 200 served and 40 rows, those 40 are every earlier
  // sale and can narrow the list. With nobody served the limit is 0 and the empty list is
  // returned.
  if (earlier.size() >= served.size()) return served;
  // set_intersection needs both lists ascending; served must already arrive so from the window's
  // sales.
  std::sort(earlier.begin(), earlier.end());
  std::vector<std::int64_t> both;
  std::set_intersection(served.begin(), served.end(), earlier.begin(), earlier.end(), std::back_inserter(both));
  // The counting query counts one per list entry, so a client left in twice would be counted
  // twice.
  both.erase(std::unique(both.begin(), both.end()), both.end());
  return both;
}

// The returning count gets its candidates from maybe_returning, but the query still checks each
// for an active account and an earlier sale, so a candidate list that is too wide can't inflate
// the result.
CustomerReport load_customers(database::Connection& connection, const WindowSales& sales, std::int64_t from,
                              std::int64_t to) {
  CustomerReport customers;
  customers.new_clients = clamped(count_in_window(connection, kCountNewClients, from, to));
  const auto served = static_cast<std::int64_t>(sales.clients_served.size());
  customers.clients_served = clamped(served);
  auto returning = connection.prepare(kCountReturningClients);
  returning.bind_all(fmt::format("[{}]", fmt::join(maybe_returning(connection, sales.clients_served, from), ",")),
                     from);
  if (!returning.step()) throw connection.last_error();
  customers.returning_clients = clamped(returning.column_int64(0));
  auto inactive = connection.prepare(kCountInactiveClients);
  // The cutoff is measured from the window's end, not from today. A client who never bought has a
  // NULL last sale, which fails the comparison and isn't counted; a sale made after the window
  // also keeps a client out.
  inactive.bind_int64(1, to - kInactiveAfterMs);
  if (!inactive.step()) throw connection.last_error();
  customers.inactive_clients = clamped(inactive.column_int64(0));
  // Sales per client served: 12 sales to 8 clients give 1.5.
  customers.average_visits_per_client = fraction(sales.totals.count, served);
  return customers;
}

// Starting from an array makes an empty report section come out as [] rather than null.
template <typename Row>
Json rows_json(const std::vector<Row>& rows) {
  Json list = Json::array();
  for (const Row& row : rows) list.push_back(row);
  return list;
}

}  // namespace

void to_json(Json& json, const RevenueSummary& revenue) {
  json = {{"transactionCount", revenue.transaction_count},
          {"subtotalCents", revenue.subtotal_cents},
          {"discountCents", revenue.discount_cents},
          {"taxCents", revenue.tax_cents},
          {"tipCents", revenue.tip_cents},
          {"totalCents", revenue.total_cents},
          {"averageTicketCents", revenue.average_ticket_cents}};
}

// An absent groomer id leaves the key out altogether instead of writing null, so readers must test
// for its presence.
void to_json(Json& json, const GroomerProduction& groomer) {
  json = Json::object();
  if (groomer.groomer_id) json["groomerId"] = *groomer.groomer_id;
  json["groomerName"] = groomer.groomer_name;
  json["appointments"] = groomer.appointments;
  json["serviceRevenueCents"] = groomer.service_revenue_cents;
  json["tipsCents"] = groomer.tips_cents;
  json["averageTicketCents"] = groomer.average_ticket_cents;
}

// As with groomers, serviceId is missing from the object when the row has no service id.
void to_json(Json& json, const ServiceRevenue& service) {
  json = Json::object();
  if (service.service_id) json["serviceId"] = *service.service_id;
  json["serviceName"] = service.service_name;
  json["quantity"] = service.quantity;
  json["revenueCents"] = service.revenue_cents;
  json["averagePriceCents"] = service.average_price_cents;
}

void to_json(Json& json, const CustomerReport& customers) {
  json = {{"newClients", customers.new_clients},
          {"returningClients", customers.returning_clients},
          {"inactiveClients", customers.inactive_clients},
          {"clientsServed", customers.clients_served},
          {"averageVisitsPerClient", customers.average_visits_per_client}};
}

// Both rates are written as fractions of 1, so 0.15 stands for 15 percent.
void to_json(Json& json, const AppointmentReport& appointments) {
  json = {{"total", appointments.total},
          {"completed", appointments.completed},
          {"cancelled", appointments.cancelled},
          {"noShow", appointments.no_show},
          {"cancellationRate", appointments.cancellation_rate},
          {"noShowRate", appointments.no_show_rate}};
}

void to_json(Json& json, const BusinessReport& report) {
  // The range goes back as the text the caller gave, not as the parsed milliseconds.
  json = {{"range", {{"from", report.range.from}, {"to", report.range.to}}},
          {"revenue", report.revenue},
          {"groomers", rows_json(report.groomers)},
          {"services", rows_json(report.services)},
          {"customers", report.customers},
          {"appointments", report.appointments}};
}

// Both rates divide by every appointment starting in the window, whatever its status: 3 cancelled
// of 20 give 0.15. The completed count goes by start time, so it can differ from the groomers'
// appointments, which go by completion time and need a sale.
AppointmentReport load_appointment_report(database::Connection& connection, std::int64_t from, std::int64_t to) {
  auto row = aggregate_row(connection, kSelectAppointmentCounts, from, to);
  const std::int64_t total = row.column_int64(0);
  const std::int64_t cancelled = row.column_int64(2);
  const std::int64_t no_show = row.column_int64(3);
  return AppointmentReport{clamped(total),   clamped(row.column_int64(1)), clamped(cancelled),
                           clamped(no_show), fraction(cancelled, total),   fraction(no_show, total)};
}

RepositoryResult<BusinessReport> get_reports(const std::filesystem::path& database_path, const DateRange& range) {
  auto from = parse_rfc3339_ms(range.from);
  if (!from) return Unexpected(std::move(from).error());
  auto to = parse_rfc3339_ms(range.to);
  if (!to) return Unexpected(std::move(to).error());
  // An empty window, with both ends equal, is refused along with a reversed one, before the
  // database is opened.
  if (*to <= *from) return Unexpected(RepositoryError::validation("Report end date must be after its start date."));

  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  // Helpers called in here report some failures by throwing connection.last_error() and others
  // through their results, so the whole body runs inside this wrapper.
  return returning_repository_errors([&]() -> RepositoryResult<BusinessReport> {
    auto sales = read_window_sales(*connection, *from, *to);
    if (!sales) return Unexpected(std::move(sales).error());
    BusinessReport report{range, revenue_of(sales->totals), {}, {}, {}, {}};
    auto groomers = load_groomers(*connection, *sales, *from, *to);
    if (!groomers) return Unexpected(std::move(groomers).error());
    report.groomers = std::move(*groomers);
    report.services = load_services(*connection, *sales);
    report.customers = load_customers(*connection, *sales, *from, *to);
    report.appointments = load_appointment_report(*connection, *from, *to);
    return report;
  });
}

// The statements that read the window's sales come first, followed by this report's own.
std::vector<std::string_view> report_statements() {
  std::vector<std::string_view> statements = window_sales_statements();
  statements.insert(statements.end(), kReportStatements.begin(), kReportStatements.end());
  return statements;
}

RepositoryResult<Json> handle_get_reports(const RepositoryContext& context, const OperationArguments& arguments) {
  auto range = arguments.record<DateRange>(0);
  if (!range) return Unexpected(std::move(range).error());
  auto report = get_reports(context.database_file, *range);
  if (!report) return Unexpected(std::move(report).error());
  // The conversion goes through the BusinessReport overload of to_json, which in turn converts
  // each section.
  return Json(*report);
}

}  // namespace tolvane::repository
