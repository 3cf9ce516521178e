// Reading the appointment book: listAppointments pages through appointments
// by time range, client, pet, groomer and statuses; getAppointment answers one
// or null; findAppointmentConflicts lists a groomer's live appointments that
// overlap a proposed interval. None of them writes or opens a transaction.
//
// A list selects the matching keys first (ordered by start, then groomer with
// no groomer first, then key) and then loads each appointment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// listAppointments' options; every filter is off when absent.
struct AppointmentListOptions {
  std::optional<std::uint32_t> page;
  std::optional<std::uint32_t> page_size;
  std::optional<std::string> starts_from;    // RFC 3339; starts at or after it
  std::optional<std::string> starts_before;  // RFC 3339; starts before it
  std::optional<std::string> client_id;
  std::optional<std::string> pet_id;
  std::optional<std::string> groomer_id;
  std::optional<std::vector<std::string>> statuses;  // an empty list matches nothing
  std::optional<std::string> search;                 // words of the pet or client (visit_search.h)
};

template <>
struct InputRecord<AppointmentListOptions> {
  static constexpr auto layout = record_layout<AppointmentListOptions>(
      "AppointmentListOptions", field("page", &AppointmentListOptions::page),
      field("pageSize", &AppointmentListOptions::page_size), field("startsFrom", &AppointmentListOptions::starts_from),
      field("startsBefore", &AppointmentListOptions::starts_before),
      field("clientId", &AppointmentListOptions::client_id), field("petId", &AppointmentListOptions::pet_id),
      field("groomerId", &AppointmentListOptions::groomer_id), field("statuses", &AppointmentListOptions::statuses),
      field("search", &AppointmentListOptions::search));
};

// listAppointments (0: AppointmentListOptions, optional) → Page of Appointment.
[[nodiscard]] RepositoryResult<Json> handle_list_appointments(const RepositoryContext& context,
                                                              const OperationArguments& arguments);
// getAppointment (0: appointment id) → Appointment or null.
[[nodiscard]] RepositoryResult<Json> handle_get_appointment(const RepositoryContext& context,
                                                            const OperationArguments& arguments);
// findAppointmentConflicts (0: groomer id, 1: start, 2: end, 3: appointment to leave out, optional)
// → array of Appointment by start.
[[nodiscard]] RepositoryResult<Json> handle_find_appointment_conflicts(const RepositoryContext& context,
                                                                       const OperationArguments& arguments);

}  // namespace tolvane::repository
