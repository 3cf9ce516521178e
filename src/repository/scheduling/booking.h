// Booking: the one way an appointment comes into being. bookAppointment wraps
// one call of the booking core in its own transaction; rebooking, the
// recurring series and the waitlist call the same core inside theirs, each
// with a source of its own.
//
//   return write_in_transaction(database_file, [&](database::Connection& connection) {
//     return book_appointment_core(connection, request, {.source_override = BookingSourceOverride::Rebook},
//                                  now_unix_ms());
//   });
//
// The core checks the client, pet, groomer and services, prices each line,
// applies the overlap rule, writes the appointment with its lines and its
// "appointment.created" audit row, and answers the appointment as it reads
// back. It runs inside the caller's transaction and never begins, commits or
// rolls back: on an error the caller rolls back whatever it had written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "repository/scheduling/appointment_record.h"
#include "util/json.h"

namespace tolvane::repository {

// One requested service line; what is left out comes from the service.
struct AppointmentServiceSelection {
  std::string service_id{};
  std::optional<std::uint32_t> quantity{};          // default 1
  std::optional<std::uint32_t> duration_minutes{};  // default the service's
  std::optional<std::int64_t> price_override_cents{};
  std::optional<std::string> adjustment_reason{};  // needed when the price differs from the service's
};

// bookAppointment's record (label "appointment").
struct BookAppointmentInput {
  std::string client_id{};
  std::string pet_id{};
  std::optional<std::string> groomer_id{};          // none: no groomer, and no overlap rule
  std::string starts_at{};                          // RFC 3339
  std::optional<std::uint32_t> duration_minutes{};  // none: the sum of the lines' durations
  std::optional<std::string> source{};              // none: "scheduled"
  std::vector<AppointmentServiceSelection> services{};
  std::optional<std::string> notes{};
  std::optional<std::string> recurrence_series_id{};
  std::optional<bool> allow_overlap{};
};

template <>
struct InputRecord<AppointmentServiceSelection> {
  static constexpr auto layout = record_layout<AppointmentServiceSelection>(
      "AppointmentServiceSelection", field("serviceId", &AppointmentServiceSelection::service_id),
      field("quantity", &AppointmentServiceSelection::quantity),
      field("durationMinutes", &AppointmentServiceSelection::duration_minutes),
      field("priceOverrideCents", &AppointmentServiceSelection::price_override_cents),
      field("adjustmentReason", &AppointmentServiceSelection::adjustment_reason));
};

template <>
struct InputRecord<BookAppointmentInput> {
  static constexpr auto layout = record_layout<BookAppointmentInput>(
      "BookAppointmentInput", field("clientId", &BookAppointmentInput::client_id),
      field("petId", &BookAppointmentInput::pet_id), field("groomerId", &BookAppointmentInput::groomer_id),
      field("startsAt", &BookAppointmentInput::starts_at),
      field("durationMinutes", &BookAppointmentInput::duration_minutes), field("source", &BookAppointmentInput::source),
      field("services", &BookAppointmentInput::services), field("notes", &BookAppointmentInput::notes),
      field("recurrenceSeriesId", &BookAppointmentInput::recurrence_series_id),
      field("allowOverlap", &BookAppointmentInput::allow_overlap));
};

// The source a calling operation imposes on its bookings; the page never sends one.
enum class BookingSourceOverride { Rebook, Recurring, Waitlist };

// Where a booking comes from besides its request.
struct BookingOrigin {
  std::optional<BookingSourceOverride> source_override{};
  std::optional<std::uint32_t> occurrence_index{};  // the series position, from 1; only the recurring series
};

// The stored pair behind the record's source word.
struct StoredBookingSource {
  std::string_view appointment_kind;  // "scheduled" or "walk_in"
  std::string_view booking_source;    // "staff", "waitlist", "recurring" or "rebook"
};

// The requested source word (walk_in, scheduled, waitlist, recurring; exact
// match) as the stored pair, unless an override decides it regardless of the
// request. Another requested word is Validation "Choose a valid appointment source.".
[[nodiscard]] RepositoryResult<StoredBookingSource> map_booking_source(
    std::string_view requested, std::optional<BookingSourceOverride> source_override);

// Succeeds when the pet is active and belongs to the client, who is active
// too; otherwise InvalidState "The selected client and pet must both be
// active, and the pet must belong to that client.".
[[nodiscard]] RepositoryResult<void> check_client_owns_active_pet(database::Connection& connection,
                                                                  std::int64_t client_id, std::int64_t pet_id);

// The key of the staff member `staff_public_id` when they can take
// appointments: active, with the groomer or owner_admin role. NotFound for an
// unknown id; InvalidState "Choose an active staff member who can take appointments.".
[[nodiscard]] RepositoryResult<std::int64_t> resolve_bookable_groomer(database::Connection& connection,
                                                                      std::string_view staff_public_id);

struct BookedAppointment {
  std::int64_t row_id = 0;
  Appointment appointment;
};

// Books `request` on the caller's connection inside its open transaction, all
// stamps at `now`. Errors follow the order of the checks: services, client and
// pet, groomer, start (InvalidDateTime, also before 1970), each line, length,
// overlap, source, series.
[[nodiscard]] RepositoryResult<BookedAppointment> book_appointment_core(database::Connection& connection,
                                                                        const BookAppointmentInput& request,
                                                                        const BookingOrigin& origin, std::int64_t now);

// bookAppointment (0: BookAppointmentInput) → the booked Appointment.
[[nodiscard]] RepositoryResult<Json> handle_book_appointment(const RepositoryContext& context,
                                                             const OperationArguments& arguments);

}  // namespace tolvane::repository
