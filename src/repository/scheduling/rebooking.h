// rebookAppointment: books a new appointment for the client and pet of an
// earlier one, with its groomer, its length and its service lines, through
// the booking core (source "rebook"). The earlier appointment, whatever its
// status, is only read.
//
// load_appointment_service_selections reads an appointment's lines back as
// booking selections; the recurring series books its occurrences from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "repository/scheduling/booking.h"
#include "util/json.h"

namespace tolvane::repository {

// rebookAppointment's record (label "rebooking").
struct RebookAppointmentInput {
  std::string appointment_id;             // the earlier appointment
  std::string starts_at;                  // RFC 3339
  std::optional<std::string> groomer_id;  // none: the earlier appointment's groomer
  std::optional<bool> allow_overlap;
};

template <>
struct InputRecord<RebookAppointmentInput> {
  static constexpr auto layout = record_layout<RebookAppointmentInput>(
      "RebookAppointmentInput", field("appointmentId", &RebookAppointmentInput::appointment_id),
      field("startsAt", &RebookAppointmentInput::starts_at), field("groomerId", &RebookAppointmentInput::groomer_id),
      field("allowOverlap", &RebookAppointmentInput::allow_overlap));
};

// The lines of appointment `row_id` that name a service, in line order, with
// every field filled: quantity, duration, the adjusted unit price, and the
// reason or "Copied from previous appointment" when the line has none. On the
// caller's connection; Sqlite on failure.
[[nodiscard]] RepositoryResult<std::vector<AppointmentServiceSelection>> load_appointment_service_selections(
    database::Connection& connection, std::int64_t row_id);

// rebookAppointment (0: RebookAppointmentInput) → the new Appointment.
[[nodiscard]] RepositoryResult<Json> handle_rebook_appointment(const RepositoryContext& context,
                                                               const OperationArguments& arguments);

}  // namespace tolvane::repository
