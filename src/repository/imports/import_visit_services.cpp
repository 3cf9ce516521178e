/*
 * Turns the service cell of an imported visit into the shop's own services and writes them as the
 * visit's lines, sharing the visit's price among them. The caller reads the list first, may take
 * the visit's length from it, and passes the same list back once the appointment exists. The
 * cell's order is kept throughout: it becomes the sort order and decides which lines absorb a
 * price difference.
 */
#include "repository/imports/import_visit_services.h"

#include <algorithm>
#include <utility>

#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Name, category and unit price are copied into the line beside the service's id; quantity is
// fixed at 1, so a service named twice gives two lines.
constexpr std::string_view kInsertVisitServiceLine =
    "INSERT INTO appointment_services(appointment_id,service_id,service_name_snapshot,category_name_snapshot,quantity,"
    "duration_minutes,original_unit_price_minor,adjusted_unit_price_minor,adjustment_reason,taxable_snapshot,"
    "assigned_groomer_id,sort_order) VALUES (?1,?2,?3,?4,1,?5,?6,?7,?8,?9,?10,?11)";

RepositoryResult<VisitService> visit_service(database::Connection& connection, std::string_view name) {
  auto id = find_active_service_by_name(connection, name);
  if (!id) return Unexpected(std::move(id).error());
  auto snapshot = load_service_snapshot(connection, **id);
  if (!snapshot) return Unexpected(std::move(snapshot).error());
  return VisitService{**id, std::move(*snapshot)};
}

// Each line's price, in order.
std::vector<std::int64_t> visit_line_prices(const std::vector<VisitService>& services, std::int64_t price_minor) {
  std::vector<std::int64_t> prices;
  std::int64_t default_total = 0;
  for (const VisitService& service : services) {
    prices.push_back(service.snapshot.default_price_minor);
    default_total += service.snapshot.default_price_minor;
  }
  // A price of 0 counts as no price given, and the lines keep their menu prices.
  if (prices.empty() || price_minor == 0) return prices;
  // A lone line takes the price whatever it is, and a surcharge falls on the last line: menu 4000
  // and 2000 at a price of 7000 gives 4000 and 3000.
  if (prices.size() == 1 || price_minor > default_total) {
    prices.back() += price_minor - default_total;
    return prices;
  }
  // A package price below the menu's: the lines give up the difference, last
  // first, each down to nothing at most, so they still add up to the price.
  std::int64_t left_to_take = default_total - price_minor;
  // Menu 5000, 2000 and 1000 at a price of 5500 leaves 2500 to take: the last line gives 1000, the
  // middle one 1500, and the result is 5000, 500 and 0.
  for (auto line = prices.rbegin(); line != prices.rend() && left_to_take > 0; ++line) {
    const std::int64_t taken = std::min(*line, left_to_take);
    *line -= taken;
    left_to_take -= taken;
  }
  return prices;
}

}  // namespace

RepositoryResult<std::vector<VisitService>> read_visit_services(database::Connection& connection,
                                                                std::optional<std::string_view> text) {
  std::vector<VisitService> services;
  if (!text) return services;
  // The whole text is tried first so that a service with a comma in its own name is found; it is
  // split only when that lookup fails and a comma is present.
  auto whole = visit_service(connection, *text);
  if (whole || text->find(',') == std::string_view::npos) {
    if (!whole) return Unexpected(std::move(whole).error());
    services.push_back(std::move(*whole));
    return services;
  }
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = trim_white_space(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // Empty pieces, as in "Bath,,Nails" or after a final comma, are skipped, so a cell of commas
    // alone can give an empty list.
    if (name.empty()) continue;
    auto service = visit_service(connection, name);
    // One name that fails refuses the whole cell; the services read before it are dropped.
    if (!service) return Unexpected(std::move(service).error());
    services.push_back(std::move(*service));
  }
  return services;
}

// Gives 0 for an empty list, so the caller puts its own default in that case.
std::int64_t default_minutes(const std::vector<VisitService>& services) {
  std::int64_t minutes = 0;
  for (const VisitService& service : services) minutes += service.snapshot.default_duration_minutes;
  return minutes;
}

void insert_visit_service_lines(database::Connection& connection, std::int64_t appointment_id,
                                const std::vector<VisitService>& services, const VisitLineTerms& terms) {
  // A lone service takes the visit's actual length; several keep their menu durations, which need
  // not add up to it.
  const bool lone = services.size() == 1;
  const std::vector<std::int64_t> prices = visit_line_prices(services, terms.price_minor);
  const std::string_view reason = terms.adjustment_reason.empty() ? "Imported price" : terms.adjustment_reason;
  for (std::size_t index = 0; index < services.size(); ++index) {
    const ServiceSnapshot& service = services[index].snapshot;
    // The reason is written only on lines whose price differs from the menu's; the others get an
    // empty one.
    const bool changed = prices[index] != service.default_price_minor;
    connection.prepare(kInsertVisitServiceLine)
        .bind_all(appointment_id, services[index].id, service.name, service.category_name,
                  lone ? terms.minutes : service.default_duration_minutes, service.default_price_minor, prices[index],
                  changed ? reason : std::string_view(""), service.taxable, terms.groomer_id,
                  static_cast<std::int64_t>(index))
        .run();
  }
}

}  // namespace tolvane::repository
