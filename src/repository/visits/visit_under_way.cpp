/*
 * Builds two SQL texts per kind of holder, an existence test for one row and a subquery for other
 * statements to embed, and runs the first to refuse a change. Both take their statuses from the
 * same function, so they agree on what counts as under way.
 */
#include "repository/visits/visit_under_way.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "repository/scheduling/appointment_words.h"

namespace tolvane::repository {
namespace {

// Read through the pet's or the client's own index of appointments.
std::string visit_under_way_sql_of(std::string_view holder_column) {
  // A column name cannot be a bound parameter, so it is formatted into the text; only the fixed
  // names passed below may reach it.
  return fmt::format("SELECT EXISTS (SELECT 1 FROM appointments WHERE {}=?1 AND status IN ({}))", holder_column,
                     under_way_appointment_statuses_sql());
}

const std::string& visit_under_way_sql(VisitHolder holder) {
  static const std::string client = visit_under_way_sql_of("client_id");
  static const std::string pet = visit_under_way_sql_of("pet_id");
  return holder == VisitHolder::Client ? client : pet;
}

std::string holders_sql_of(std::string_view holder_column) {
  return fmt::format("(SELECT {} FROM appointments WHERE unlikely(status IN ({})))", holder_column,
                     under_way_appointment_statuses_sql());
}

}  // namespace

// Each text is built once, on the first call, and the returned reference stays valid afterwards.
const std::string& holders_with_visit_under_way_sql(VisitHolder holder) {
  static const std::string clients = holders_sql_of("client_id");
  static const std::string pets = holders_sql_of("pet_id");
  return holder == VisitHolder::Client ? clients : pets;
}

RepositoryResult<void> refuse_while_visit_under_way(database::Connection& connection, VisitHolder holder,
                                                    std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    auto select = connection.prepare(visit_under_way_sql(holder));
    select.bind_int64(1, row_id);
    // EXISTS answers one row holding 0 or 1, so a row id without appointments reads 0 and is let
    // through.
    if (!select.step() || select.column_int64(0) == 0) return {};
    const std::string_view word = holder == VisitHolder::Client ? "client" : "pet";
    return Unexpected(RepositoryError::invalid_state(
        fmt::format("This {0} has a visit under way. Archive the {0} once that visit ends.", word)));
  });
}

}  // namespace tolvane::repository
