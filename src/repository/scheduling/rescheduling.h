// rescheduleAppointment: moves an appointment to a new start (or keeps its
// own), optionally with a new length and a new groomer, under the overlap rule
// (the appointment itself left out). The status stays; completed, cancelled
// and no-show appointments are not moved. Lines that were with the old groomer go with
// the appointment to the new one, so checkout credits who does the work.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// rescheduleAppointment's changes (label "schedule changes").
struct RescheduleAppointmentInput {
  std::optional<std::string> starts_at;           // RFC 3339; none: the stored start
  std::optional<std::string> groomer_id;          // none: the stored groomer, unchecked
  std::optional<std::uint32_t> duration_minutes;  // none: the stored length
  std::optional<bool> allow_overlap;
};

template <>
struct InputRecord<RescheduleAppointmentInput> {
  static constexpr auto layout = record_layout<RescheduleAppointmentInput>(
      "RescheduleAppointmentInput", field("startsAt", &RescheduleAppointmentInput::starts_at),
      field("groomerId", &RescheduleAppointmentInput::groomer_id),
      field("durationMinutes", &RescheduleAppointmentInput::duration_minutes),
      field("allowOverlap", &RescheduleAppointmentInput::allow_overlap));
};

// rescheduleAppointment (0: appointment id, 1: RescheduleAppointmentInput) → the moved Appointment.
[[nodiscard]] RepositoryResult<Json> handle_reschedule_appointment(const RepositoryContext& context,
                                                                   const OperationArguments& arguments);

}  // namespace tolvane::repository
