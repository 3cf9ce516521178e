// The appointment status machine: transitionAppointment moves one appointment
// from its stored status to a requested one along a fixed table of moves,
// stamps the time of the status entered, and puts the caller's reason on the
// status-history row that the schema's trigger writes for the change.
//
//   scheduled → confirmed → arrived → checked_in → in_progress ⇄ ready_for_pickup → completed
//   (confirmed and arrived may be skipped; cancelled before ready_for_pickup,
//   no_show from scheduled, confirmed or arrived; the last three are final)
//
// Stamps of arrived, checked_in, in_progress, ready_for_pickup and completed
// keep their first value; cancelled and no_show overwrite theirs. Asking for
// the stored status is no move: nothing is written.
#pragma once

#include <optional>
#include <string>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "repository/scheduling/appointment_words.h"
#include "util/json.h"

namespace tolvane::repository {

// transitionAppointment's record (label "appointment status").
struct AppointmentTransitionInput {
  std::string status;
  std::optional<std::string> reason;  // required, not blank, for a cancellation
};

template <>
struct InputRecord<AppointmentTransitionInput> {
  static constexpr auto layout = record_layout<AppointmentTransitionInput>(
      "AppointmentTransitionInput", field("status", &AppointmentTransitionInput::status),
      field("reason", &AppointmentTransitionInput::reason));
};

// Whether the table lets an appointment move from `from` to `to` (a different status).
[[nodiscard]] bool is_allowed_status_move(AppointmentStatus from, AppointmentStatus to) noexcept;

// transitionAppointment (0: appointment id, 1: AppointmentTransitionInput) → the Appointment after the move.
[[nodiscard]] RepositoryResult<Json> handle_transition_appointment(const RepositoryContext& context,
                                                                   const OperationArguments& arguments);

}  // namespace tolvane::repository
