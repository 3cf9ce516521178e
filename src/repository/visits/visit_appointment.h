// What the steps of a visit (check-in, the draft, the groom, checkout) read of
// their appointment before they change anything, in one statement.
//
//   auto visit = read_visit_appointment(connection, appointment_key);
//   if (!visit) return Unexpected(visit.error());
//   if (visit->status != "in_progress") ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

struct VisitAppointment {
  std::string status;  // the stored word
  std::int64_t client_key = 0;
  std::int64_t pet_key = 0;
  std::optional<std::int64_t> groomer_key;
  std::int64_t expected_price_minor = 0;
};

// The appointment with row id `appointment_key`, inside the caller's
// transaction; NotFound "appointment" when the row is gone.
[[nodiscard]] RepositoryResult<VisitAppointment> read_visit_appointment(database::Connection& connection,
                                                                        std::int64_t appointment_key);

}  // namespace tolvane::repository
