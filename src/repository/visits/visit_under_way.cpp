#include "repository/visits/visit_under_way.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace tolvane::repository {
namespace {

// Read through the pet's or the client's own index of appointments.
constexpr std::string_view kVisitUnderWay =
    "SELECT EXISTS (SELECT 1 FROM appointments WHERE {}=?1 "
    "AND status IN ('checked_in','in_progress','ready_for_pickup'))";

const std::string& visit_under_way_sql(VisitHolder holder) {
  static const std::string client = fmt::format(fmt::runtime(kVisitUnderWay), "client_id");
  static const std::string pet = fmt::format(fmt::runtime(kVisitUnderWay), "pet_id");
  return holder == VisitHolder::Client ? client : pet;
}

}  // namespace

RepositoryResult<void> refuse_while_visit_under_way(database::Connection& connection, VisitHolder holder,
                                                    std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    auto select = connection.prepare(visit_under_way_sql(holder));
    select.bind_int64(1, row_id);
    if (!select.step() || select.column_int64(0) == 0) return {};
    const std::string_view word = holder == VisitHolder::Client ? "client" : "pet";
    return Unexpected(RepositoryError::invalid_state(
        fmt::format("This {0} has a visit under way. Archive the {0} once that visit ends.", word)));
  });
}

}  // namespace tolvane::repository
