// The services an imported visit was booked for, and their lines. A cell may
// name one service, or several joined with commas as this program's own
// appointments export writes a visit's services ("Bath & Brush, Nail Trim").
//
//   auto services = read_visit_services(connection, import_row_value(row, "appointment.service"));
//   insert_visit_service_lines(connection, appointment_id, *services, {...});
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "repository/imports/import_matching.h"

namespace tolvane::repository {

struct VisitService {
  std::int64_t id = 0;
  ServiceSnapshot snapshot;
};

// None gives no service. A text that is itself an active service's name is
// that service (a name may hold a comma); otherwise each comma-separated part
// must be one, or the row fails with the sentence of the first that is not.
[[nodiscard]] RepositoryResult<std::vector<VisitService>> read_visit_services(database::Connection& connection,
                                                                              std::optional<std::string_view> text);

// The minutes of the services' default durations together.
[[nodiscard]] std::int64_t default_minutes(const std::vector<VisitService>& services);

// What the row says of the visit's lines.
struct VisitLineTerms {
  std::int64_t minutes = 0;            // the visit's length
  std::int64_t price_minor = 0;        // the row's price; 0 when it gives none
  std::string_view adjustment_reason;  // the file's reason for a changed price, or empty
  std::optional<std::int64_t> groomer_id;
};

// One line per service in order, adding up to the row's price when it gives
// one (not 0). A lone service takes the visit's length and that price. Several
// keep their default lengths and menu prices, except that a price above their
// total is added to the last line, and one below it is taken from the lines,
// last first, each down to nothing at most. A line whose price is not its menu
// price carries the file's reason, or "Imported price". Without a price every
// line keeps its menu price.
void insert_visit_service_lines(database::Connection& connection, std::int64_t appointment_id,
                                const std::vector<VisitService>& services, const VisitLineTerms& terms);

}  // namespace tolvane::repository
