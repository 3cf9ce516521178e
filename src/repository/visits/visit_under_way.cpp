#include "repository/visits/visit_under_way.h"

#include <fmt/format.h>

#include <string_view>

namespace tolvane::repository {
namespace {

constexpr std::string_view kClientVisitUnderWay =
    "SELECT EXISTS (SELECT 1 FROM appointments WHERE client_id=?1 "
    "AND status IN ('checked_in','in_progress','ready_for_pickup'))";
constexpr std::string_view kPetVisitUnderWay =
    "SELECT EXISTS (SELECT 1 FROM appointments WHERE pet_id=?1 "
    "AND status IN ('checked_in','in_progress','ready_for_pickup'))";

}  // namespace

RepositoryResult<void> refuse_while_visit_under_way(database::Connection& connection, VisitHolder holder,
                                                    std::int64_t row_id) {
  const bool client = holder == VisitHolder::Client;
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    auto select = connection.prepare(client ? kClientVisitUnderWay : kPetVisitUnderWay);
    select.bind_int64(1, row_id);
    if (!select.step() || select.column_int64(0) == 0) return {};
    const std::string_view word = client ? "client" : "pet";
    return Unexpected(RepositoryError::invalid_state(
        fmt::format("This {0} has a visit under way. Archive the {0} once that visit ends.", word)));
  });
}

}  // namespace tolvane::repository
