// overrideAppointmentServicePrice: sets the unit price of one service line of
// an appointment, with a reason, and recomputes the appointment's expected
// price. A visit that has ended (completed, cancelled, no-show) keeps the
// prices it ended with. The change is audited on the appointment.
#pragma once

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// overrideAppointmentServicePrice (0: appointment id, 1: line id, 2: adjusted
// unit price in minor units, 3: reason) → the changed AppointmentService.
[[nodiscard]] RepositoryResult<Json> handle_override_appointment_service_price(const RepositoryContext& context,
                                                                               const OperationArguments& arguments);

}  // namespace tolvane::repository
