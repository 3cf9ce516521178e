#include "repository/reports/business_report.h"

#include <array>
#include <string_view>
#include <utility>

#include "repository/core/repository_connection.h"
#include "repository/core/time.h"

namespace tolvane::repository {
namespace {

// 365 days of 86,400,000 ms: a client with no completed sale in this span
// before the end of the window counts as inactive.
constexpr std::int64_t kInactiveAfterMs = 31'536'000'000;

// The window's reads name the indexes made for this report, which hold every
// column they use: the planner's statistics, once a backup has gathered them,
// would otherwise rate the narrower index of all sales by status as good
// enough and fetch each sale from its table.
constexpr std::string_view kSelectRevenue =
    "SELECT count(*),coalesce(sum(subtotal_minor),0),coalesce(sum(discount_minor),0),coalesce(sum(tax_minor),0),"
    "coalesce(sum(tip_minor),0),coalesce(sum(total_minor),0) FROM transactions "
    "INDEXED BY idx_transactions_completed_figures "
    "WHERE status='completed' AND completed_at>=?1 AND completed_at<?2";

// Completed appointments of the window paired with their completed sale; the
// window is the appointment's completion, and each pair's tip goes to its groomer.
// Pairs are summed per groomer before the groomer's name is looked up.
constexpr std::string_view kSelectGroomers =
    "SELECT s.public_id,s.display_name,g.pairs,g.service_minor,g.tip_minor FROM ("
    "SELECT a.groomer_id,count(*) AS pairs,"
    "coalesce(sum((SELECT coalesce(sum(i.line_total_minor),0) FROM transaction_items i "
    "INDEXED BY idx_transaction_items_service_lines WHERE i.transaction_id=t.id AND i.item_type='service')),0) "
    "AS service_minor,coalesce(sum(t.tip_minor),0) AS tip_minor "
    "FROM appointments a INDEXED BY idx_appointments_completed_reporting "
    "JOIN transactions t INDEXED BY idx_transactions_appointment_completed "
    "ON t.appointment_id=a.id AND t.status='completed' "
    "WHERE a.status='completed' AND a.completed_at>=?1 AND a.completed_at<?2 GROUP BY a.groomer_id) g "
    "LEFT JOIN staff s ON s.id=g.groomer_id ORDER BY 4 DESC";

// Quantities are whole units per line: 1,500 milli counts 1, 999 counts 0.
// Lines are summed per service and description before the service's name is
// looked up; a service's name follows from its id, so the groups are the same.
constexpr std::string_view kSelectServices =
    "SELECT sv.public_id,coalesce(sv.name,l.description),l.quantity,l.revenue FROM ("
    "SELECT i.service_id,i.description,coalesce(sum(i.quantity_milli/1000),0) AS quantity,"
    "coalesce(sum(i.line_total_minor),0) AS revenue "
    "FROM transactions t INDEXED BY idx_transactions_completed_figures "
    "JOIN transaction_items i INDEXED BY idx_transaction_items_service_lines "
    "ON i.transaction_id=t.id AND i.item_type='service' "
    "WHERE t.status='completed' AND t.completed_at>=?1 AND t.completed_at<?2 GROUP BY i.service_id,i.description) l "
    "LEFT JOIN services sv ON sv.id=l.service_id ORDER BY 4 DESC";

constexpr std::string_view kCountNewClients = "SELECT count(*) FROM clients WHERE created_at>=?1 AND created_at<?2";

// The clients served in the window, and of those the active ones who had
// bought before it. Each client is looked up once, and its earlier sales
// through its own completed sales: a scan of the shop's completed sales per
// client would grow with the square of the book.
constexpr std::string_view kCountServedAndReturningClients =
    "SELECT count(*),coalesce(sum(c.account_status='active' AND EXISTS (SELECT 1 FROM transactions e "
    "INDEXED BY idx_transactions_client_completed "
    "WHERE e.client_id=c.id AND e.status='completed' AND e.completed_at<?1)),0) "
    "FROM (SELECT DISTINCT client_id FROM transactions INDEXED BY idx_transactions_completed_figures "
    "WHERE status='completed' AND completed_at>=?1 AND completed_at<?2) w LEFT JOIN clients c ON c.id=w.client_id";

// Active clients who have bought, but not since ?1: their last completed sale,
// read from the end of their own completed sales, is older.
constexpr std::string_view kCountInactiveClients =
    "SELECT count(*) FROM clients c WHERE c.account_status='active' "
    "AND (SELECT max(t.completed_at) FROM transactions t INDEXED BY idx_transactions_client_completed "
    "WHERE t.client_id=c.id AND t.status='completed')<?1";

constexpr std::string_view kSelectAppointmentCounts =
    "SELECT count(*),coalesce(sum(status='completed'),0),coalesce(sum(status='cancelled'),0),"
    "coalesce(sum(status='no_show'),0) FROM appointments WHERE starts_at>=?1 AND starts_at<?2";

constexpr std::array kReportStatements = {
    kSelectRevenue,        kSelectGroomers,         kSelectServices, kCountNewClients, kCountServedAndReturningClients,
    kCountInactiveClients, kSelectAppointmentCounts};

std::uint64_t clamped(std::int64_t count) { return count < 0 ? 0 : static_cast<std::uint64_t>(count); }

std::int64_t average(std::int64_t sum, std::int64_t count) { return count == 0 ? 0 : sum / count; }

double fraction(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// The one row of an aggregate `sql` over the window [from, to).
database::Statement aggregate_row(database::Connection& connection, std::string_view sql, std::int64_t from,
                                  std::int64_t to) {
  auto select = connection.prepare(sql);
  select.bind_all(from, to);
  if (!select.step()) throw connection.last_error();
  return select;
}

std::int64_t count_in_window(database::Connection& connection, std::string_view sql, std::int64_t from,
                             std::int64_t to) {
  return aggregate_row(connection, sql, from, to).column_int64(0);
}

RevenueSummary load_revenue(database::Connection& connection, std::int64_t from, std::int64_t to) {
  auto row = aggregate_row(connection, kSelectRevenue, from, to);
  const std::int64_t count = row.column_int64(0);
  return RevenueSummary{clamped(count),
                        row.column_int64(1),
                        row.column_int64(2),
                        row.column_int64(3),
                        row.column_int64(4),
                        row.column_int64(5),
                        average(row.column_int64(5), count)};
}

RepositoryResult<std::vector<GroomerProduction>> load_groomers(database::Connection& connection, std::int64_t from,
                                                               std::int64_t to) {
  std::vector<GroomerProduction> groomers;
  auto select = connection.prepare(kSelectGroomers);
  select.bind_all(from, to);
  while (select.step()) {
    const std::int64_t pairs = select.column_int64(2);
    const std::int64_t revenue = select.column_int64(3);
    const std::int64_t tips = select.column_int64(4);
    auto ticket = checked_add(revenue, tips);
    if (!ticket) return Unexpected(std::move(ticket).error());
    const bool assigned = !select.column_is_null(0);
    groomers.push_back(GroomerProduction{select.column_optional_text(0),
                                         assigned ? select.column_text(1) : std::string("Unassigned"), clamped(pairs),
                                         revenue, tips, average(*ticket, pairs)});
  }
  return groomers;
}

std::vector<ServiceRevenue> load_services(database::Connection& connection, std::int64_t from, std::int64_t to) {
  std::vector<ServiceRevenue> services;
  auto select = connection.prepare(kSelectServices);
  select.bind_all(from, to);
  while (select.step()) {
    const std::int64_t quantity = select.column_int64(2);
    const std::int64_t revenue = select.column_int64(3);
    services.push_back(ServiceRevenue{select.column_optional_text(0), select.column_text(1), clamped(quantity), revenue,
                                      average(revenue, quantity)});
  }
  return services;
}

// `completed_sales` is the window's count of completed sales, read with its revenue.
CustomerReport load_customers(database::Connection& connection, std::int64_t from, std::int64_t to,
                              std::uint64_t completed_sales) {
  CustomerReport customers;
  customers.new_clients = clamped(count_in_window(connection, kCountNewClients, from, to));
  auto clients = aggregate_row(connection, kCountServedAndReturningClients, from, to);
  const std::int64_t served = clients.column_int64(0);
  customers.clients_served = clamped(served);
  customers.returning_clients = clamped(clients.column_int64(1));
  auto inactive = connection.prepare(kCountInactiveClients);
  inactive.bind_int64(1, to - kInactiveAfterMs);
  if (!inactive.step()) throw connection.last_error();
  customers.inactive_clients = clamped(inactive.column_int64(0));
  customers.average_visits_per_client = fraction(static_cast<std::int64_t>(completed_sales), served);
  return customers;
}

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

void to_json(Json& json, const GroomerProduction& groomer) {
  json = Json::object();
  if (groomer.groomer_id) json["groomerId"] = *groomer.groomer_id;
  json["groomerName"] = groomer.groomer_name;
  json["appointments"] = groomer.appointments;
  json["serviceRevenueCents"] = groomer.service_revenue_cents;
  json["tipsCents"] = groomer.tips_cents;
  json["averageTicketCents"] = groomer.average_ticket_cents;
}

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

void to_json(Json& json, const AppointmentReport& appointments) {
  json = {{"total", appointments.total},
          {"completed", appointments.completed},
          {"cancelled", appointments.cancelled},
          {"noShow", appointments.no_show},
          {"cancellationRate", appointments.cancellation_rate},
          {"noShowRate", appointments.no_show_rate}};
}

void to_json(Json& json, const BusinessReport& report) {
  json = {{"range", {{"from", report.range.from}, {"to", report.range.to}}},
          {"revenue", report.revenue},
          {"groomers", rows_json(report.groomers)},
          {"services", rows_json(report.services)},
          {"customers", report.customers},
          {"appointments", report.appointments}};
}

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
  if (*to <= *from) return Unexpected(RepositoryError::validation("Report end date must be after its start date."));

  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  return returning_repository_errors([&]() -> RepositoryResult<BusinessReport> {
    BusinessReport report{range, load_revenue(*connection, *from, *to), {}, {}, {}, {}};
    auto groomers = load_groomers(*connection, *from, *to);
    if (!groomers) return Unexpected(std::move(groomers).error());
    report.groomers = std::move(*groomers);
    report.services = load_services(*connection, *from, *to);
    report.customers = load_customers(*connection, *from, *to, report.revenue.transaction_count);
    report.appointments = load_appointment_report(*connection, *from, *to);
    return report;
  });
}

std::span<const std::string_view> report_statements() { return kReportStatements; }

RepositoryResult<Json> handle_get_reports(const RepositoryContext& context, const OperationArguments& arguments) {
  auto range = arguments.record<DateRange>(0);
  if (!range) return Unexpected(std::move(range).error());
  auto report = get_reports(context.database_file, *range);
  if (!report) return Unexpected(std::move(report).error());
  return Json(*report);
}

}  // namespace tolvane::repository
