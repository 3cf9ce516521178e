/*
 * Books an appointment in two stages: check_booking resolves ids, prices the lines, works out the
 * time span and tests it against the groomer's time, and only then does write_booking insert the
 * rows. A CheckedBooking carries the findings across, so writing looks nothing up again.
 * book_appointment_core begins no transaction itself, so its caller must hold one if the
 * appointment, its lines and the audit entry are to stand or fall together;
 * handle_book_appointment does so for a direct request.
 */
#include "repository/scheduling/booking.h"

#include <utility>

#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/scheduling/groomer_overlap.h"
#include "repository/scheduling/schedule_time.h"
#include "repository/scheduling/visit_price_limit.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Gives one row holding 0 or 1. The pet comes first here, as ?1, and the client second.
constexpr std::string_view kClientOwnsActivePet =
    "SELECT EXISTS(SELECT 1 FROM pets p JOIN clients c ON c.id=p.client_id WHERE p.id=?1 AND p.client_id=?2 AND "
    "p.status='active' AND c.account_status='active')";

// Gives 1 for active staff with one of the two roles, 0 for active staff with neither, and no row
// for an unknown id.
constexpr std::string_view kStaffCanTakeAppointments =
    "SELECT status='active' AND EXISTS(SELECT 1 FROM staff_roles sr JOIN roles r ON r.id=sr.role_id WHERE "
    "sr.staff_id=staff.id AND r.code IN ('groomer','owner_admin')) FROM staff WHERE id=?1";

// The LEFT JOIN keeps a service without a category, whose category name is then empty. price_line
// reads these columns by position, so a change of order here must be made there too.
constexpr std::string_view kSelectBookedService =
    "SELECT s.name,coalesce(c.name,''),s.default_duration_minutes,s.default_price_minor,s.taxable,s.is_active "
    "FROM services s LEFT JOIN service_categories c ON c.id=s.category_id WHERE s.id=?1";

// A new appointment starts as 'scheduled' whatever its source. ?14 fills both created_at and
// updated_at, so the two are equal at first.
constexpr std::string_view kInsertAppointment =
    "INSERT INTO appointments (client_id,pet_id,groomer_id,recurring_appointment_id,occurrence_index,"
    "scheduled_date_local,starts_at,ends_at,timezone,status,appointment_kind,booking_source,"
    "requested_services_summary,internal_notes,expected_price_minor,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,'UTC','scheduled',?9,?10,?11,?12,?13,?14,?14)";

// Name, category, prices and the taxable flag are copied into the line, so reading it does not
// depend on the current menu row.
constexpr std::string_view kInsertLine =
    "INSERT INTO appointment_services (appointment_id,service_id,service_name_snapshot,category_name_snapshot,"
    "quantity,duration_minutes,original_unit_price_minor,adjusted_unit_price_minor,adjustment_reason,"
    "taxable_snapshot,assigned_groomer_id,sort_order) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)";

// A line as it will be written, priced before anything is.
struct PricedLine {
  std::int64_t service_id = 0;
  std::string service_name{};
  std::string category_name{};
  std::uint32_t quantity = 1;
  std::uint32_t duration_minutes = 0;
  std::int64_t original_unit_price = 0;
  // Equals the original price unless the selection overrides it.
  std::int64_t adjusted_unit_price = 0;
  // Trimmed, and empty when none was given; a reason sent with an unchanged price is kept as well.
  std::string adjustment_reason{};
  bool taxable = false;
};

// The lines with their running totals.
struct PricedLines {
  // In the order of the request, which becomes the stored sort order.
  std::vector<PricedLine> lines;
  std::int64_t total_minutes = 0;
  std::int64_t expected_price = 0;
};

// Builds one line from a selection and its menu service. What the selection leaves out comes from
// the service, except the quantity, which is then 1. Nothing is written, so any refusal leaves the
// database as it was.
RepositoryResult<PricedLine> price_line(database::Connection& connection,
                                        const AppointmentServiceSelection& selection) {
  auto service_id = lookup_id_by_public_id(connection, "services", selection.service_id);
  if (!service_id) return Unexpected(std::move(service_id).error());
  auto service = connection.prepare(kSelectBookedService);
  service.bind_int64(1, *service_id);
  if (!service.step()) return Unexpected(RepositoryError::not_found("service"));
  PricedLine line{.service_id = *service_id,
                  .service_name = service.column_text(0),
                  .category_name = service.column_text(1),
                  .original_unit_price = service.column_int64(3),
                  .taxable = service.column_int64(4) != 0};
  // Tested after the line is filled because the message needs the service's name.
  if (service.column_int64(5) == 0)
    return Unexpected(RepositoryError::invalid_state(line.service_name + " is inactive and cannot be booked."));

  line.quantity = selection.quantity.value_or(1);
  // Only a missing quantity becomes 1; an explicit 0 is refused here.
  if (line.quantity < 1 || line.quantity > 100)
    return Unexpected(RepositoryError::validation("Service quantity must be between 1 and 100."));

  if (selection.duration_minutes) {
    line.duration_minutes = *selection.duration_minutes;
  } else {
    // The stored default is read as 64 bits, so it is narrowed with a check instead of being cut
    // to fit.
    auto default_duration = checked_integer<std::uint32_t>(service.column_int64(2));
    if (!default_duration) return Unexpected(std::move(default_duration).error());
    line.duration_minutes = *default_duration;
  }
  // Holds for defaults as well: a service stored with 0 minutes can be booked only with a duration
  // of its own in the selection.
  if (line.duration_minutes < 1 || line.duration_minutes > kLongestAppointmentMinutes)
    return Unexpected(RepositoryError::validation("Service duration must be between 1 and 1,440 minutes."));

  line.adjusted_unit_price = selection.price_override_cents.value_or(line.original_unit_price);
  if (line.adjusted_unit_price < 0) return Unexpected(RepositoryError::validation("Service price cannot be negative."));

  line.adjustment_reason = std::string(trim_white_space(selection.adjustment_reason.value_or("")));
  // The amounts are compared, not the presence of an override: with a menu price of 4500, an
  // override of 4500 needs no reason, while 4000 or 0 does.
  if (line.adjusted_unit_price != line.original_unit_price && line.adjustment_reason.empty())
    return Unexpected(RepositoryError::validation("Enter a reason for the price adjustment."));
  return line;
}

// Adds up the lines with overflow checks. One line of 60 minutes at 5000 and a second of 15
// minutes at 1000 with quantity 2 give 75 minutes and a price of 7000.
RepositoryResult<PricedLines> price_lines(database::Connection& connection,
                                          const std::vector<AppointmentServiceSelection>& selections) {
  PricedLines priced;
  for (const AppointmentServiceSelection& selection : selections) {
    auto line = price_line(connection, selection);
    if (!line) return Unexpected(std::move(line).error());
    // A line's minutes count once whatever its quantity; its price counts per unit.
    auto minutes = checked_add(priced.total_minutes, line->duration_minutes);
    if (!minutes) return Unexpected(std::move(minutes).error());
    auto line_price = checked_multiply(line->adjusted_unit_price, line->quantity);
    if (!line_price) return Unexpected(std::move(line_price).error());
    auto price = checked_add(priced.expected_price, *line_price);
    if (!price) return Unexpected(std::move(price).error());
    // Tested on the running total after each line. Unit prices are never negative, so later lines
    // could not bring the total down again.
    if (auto payable = check_visit_price(*price); !payable) return Unexpected(std::move(payable).error());
    priced.total_minutes = *minutes;
    priced.expected_price = *price;
    priced.lines.push_back(std::move(*line));
  }
  return priced;
}

// The appointment's length: the one asked for, else the lines' minutes.
RepositoryResult<std::uint32_t> appointment_length(const BookAppointmentInput& request, const PricedLines& priced) {
  // The lines' total must fit 32 bits even when the request names its own length, since this check
  // comes first.
  auto total = checked_integer<std::uint32_t>(priced.total_minutes);
  if (!total) return Unexpected(std::move(total).error());
  // A requested length replaces the sum without touching the lines: lines of 75 minutes booked for
  // 90 keep their own minutes, and the visit ends 90 minutes after its start.
  const std::uint32_t minutes = request.duration_minutes.value_or(*total);
  if (auto length = check_appointment_length(minutes); !length) return Unexpected(std::move(length).error());
  return minutes;
}

// Joins the names in line order, as in "Bath, Nail trim"; quantities are left out and a service
// chosen twice appears twice.
std::string services_summary(const std::vector<PricedLine>& lines) {
  std::string summary;
  for (const PricedLine& line : lines) {
    if (!summary.empty()) summary += ", ";
    summary += line.service_name;
  }
  return summary;
}

// The series key of the request, which only the recurring series may give,
// together with its occurrence number.
RepositoryResult<std::optional<std::int64_t>> resolve_series(database::Connection& connection,
                                                             const BookAppointmentInput& request,
                                                             const BookingOrigin& origin) {
  std::optional<std::int64_t> series_id;
  if (request.recurrence_series_id) {
    auto found = lookup_id_by_public_id(connection, "recurring_appointments", *request.recurrence_series_id);
    if (!found) return Unexpected(std::move(found).error());
    series_id = *found;
  }
  // Both or neither: a series without an occurrence number is refused, and so is a number without
  // a series.
  if (series_id.has_value() != origin.occurrence_index.has_value())
    return Unexpected(RepositoryError::validation("Recurring appointments require a series and occurrence number."));
  return series_id;
}

// What the checks established, ready to be written.
struct CheckedBooking {
  std::int64_t client_id = 0;
  std::int64_t pet_id = 0;
  // None when the request names no groomer; the overlap check is then skipped and the lines are
  // stored without one.
  std::optional<std::int64_t> groomer_id;
  std::optional<std::int64_t> series_id;
  TimeSpan span;
  StoredBookingSource source;
  PricedLines priced;
};

// Runs the checks in a fixed order and stops at the first failure, so the order decides which
// error a request with several faults gets. It only reads, and it must succeed before
// write_booking is called.
RepositoryResult<CheckedBooking> check_booking(database::Connection& connection, const BookAppointmentInput& request,
                                               const BookingOrigin& origin) {
  if (request.services.empty()) return Unexpected(RepositoryError::validation("Choose at least one service."));
  CheckedBooking booking;
  auto client_id = lookup_id_by_public_id(connection, "clients", request.client_id);
  if (!client_id) return Unexpected(std::move(client_id).error());
  auto pet_id = lookup_id_by_public_id(connection, "pets", request.pet_id);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  booking.client_id = *client_id;
  booking.pet_id = *pet_id;
  if (auto owned = check_client_owns_active_pet(connection, booking.client_id, booking.pet_id); !owned)
    return Unexpected(std::move(owned).error());

  if (request.groomer_id) {
    auto groomer_id = resolve_bookable_groomer(connection, *request.groomer_id);
    if (!groomer_id) return Unexpected(std::move(groomer_id).error());
    booking.groomer_id = *groomer_id;
  }

  auto starts_at = parse_schedule_start(request.starts_at);
  if (!starts_at) return Unexpected(std::move(starts_at).error());

  // Pricing comes before the end time because the length may fall back on the lines' minutes.
  auto priced = price_lines(connection, request.services);
  if (!priced) return Unexpected(std::move(priced).error());
  booking.priced = std::move(*priced);
  auto length = appointment_length(request, booking.priced);
  if (!length) return Unexpected(std::move(length).error());
  // The minutes are widened first so that the product is worked out in 64 bits: 90 minutes add
  // 5,400,000 milliseconds to the start.
  auto ends_at = checked_add(*starts_at, static_cast<std::int64_t>(*length) * kMillisecondsPerMinute);
  if (!ends_at) return Unexpected(std::move(ends_at).error());
  booking.span = {*starts_at, *ends_at};

  if (booking.groomer_id) {
    // An allow_overlap that was not sent counts as false.
    auto free = check_groomer_overlap(connection, *booking.groomer_id, booking.span, std::nullopt,
                                      request.allow_overlap.value_or(false));
    if (!free) return Unexpected(std::move(free).error());
  }
  // A request without a source is treated as "scheduled", but an override from the origin wins
  // over either.
  auto source = map_booking_source(request.source.value_or("scheduled"), origin.source_override);
  if (!source) return Unexpected(std::move(source).error());
  booking.source = *source;
  auto series_id = resolve_series(connection, request, origin);
  if (!series_id) return Unexpected(std::move(series_id).error());
  booking.series_id = *series_id;
  return booking;
}

// Inserts the appointment before its lines, which need its row id. Each line gets the
// appointment's groomer as its assigned groomer.
std::int64_t write_booking(database::Connection& connection, const BookAppointmentInput& request,
                           const BookingOrigin& origin, const CheckedBooking& booking, std::string_view date,
                           std::int64_t now) {
  connection.prepare(kInsertAppointment)
      .bind_all(booking.client_id, booking.pet_id, booking.groomer_id, booking.series_id, origin.occurrence_index, date,
                booking.span.starts_at, booking.span.ends_at, booking.source.appointment_kind,
                booking.source.booking_source, services_summary(booking.priced.lines),
                trim_white_space(request.notes.value_or("")), booking.priced.expected_price, now)
      .run();
  // Has to be read before the lines are inserted, because each insert on this connection replaces
  // the value.
  const std::int64_t appointment_id = connection.last_insert_rowid();
  auto insert_line = connection.prepare(kInsertLine);
  for (std::size_t position = 0; position < booking.priced.lines.size(); ++position) {
    const PricedLine& line = booking.priced.lines[position];
    // The one prepared statement serves all lines; SQLite does not accept new bindings on a
    // statement that has run until it is reset.
    insert_line.reset();
    insert_line
        .bind_all(appointment_id, line.service_id, line.service_name, line.category_name, line.quantity,
                  line.duration_minutes, line.original_unit_price, line.adjusted_unit_price, line.adjustment_reason,
                  line.taxable, booking.groomer_id, static_cast<std::int64_t>(position))
        .run();
  }
  return appointment_id;
}

}  // namespace

// Gives the stored pair of kind and booking source. With an override the requested word is not
// looked at, so even an unknown one passes. "rebook" can come only from an override; as a
// requested word it is refused.
RepositoryResult<StoredBookingSource> map_booking_source(std::string_view requested,
                                                         std::optional<BookingSourceOverride> source_override) {
  if (source_override) {
    switch (*source_override) {
      case BookingSourceOverride::Recurring:
        return StoredBookingSource{"scheduled", "recurring"};
      case BookingSourceOverride::Waitlist:
        return StoredBookingSource{"scheduled", "waitlist"};
      case BookingSourceOverride::Rebook:
        return StoredBookingSource{"scheduled", "rebook"};
    }
  }
  // The one case that stores the kind "walk_in", which derive_appointment_source later reads back
  // as a walk-in.
  if (requested == "walk_in") return StoredBookingSource{"walk_in", "staff"};
  if (requested == "scheduled") return StoredBookingSource{"scheduled", "staff"};
  if (requested == "waitlist") return StoredBookingSource{"scheduled", "waitlist"};
  if (requested == "recurring") return StoredBookingSource{"scheduled", "recurring"};
  return Unexpected(RepositoryError::validation("Choose a valid appointment source."));
}

RepositoryResult<void> check_client_owns_active_pet(database::Connection& connection, std::int64_t client_id,
                                                    std::int64_t pet_id) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    auto owned = connection.prepare(kClientOwnsActivePet);
    // Pet first, the reverse of this function's parameters. Both are plain integers, so the
    // compiler would not notice a swap.
    owned.bind_all(pet_id, client_id);
    // An inactive client, an inactive pet and a pet of another client all get the same answer.
    if (!owned.step() || owned.column_int64(0) == 0)
      return Unexpected(RepositoryError::invalid_state(
          "The selected client and pet must both be active, and the pet must belong to that client."));
    return {};
  });
}

// An id that does not resolve fails with the lookup's own error; staff who exist but are inactive
// or lack the role get the invalid-state error below.
RepositoryResult<std::int64_t> resolve_bookable_groomer(database::Connection& connection,
                                                        std::string_view staff_public_id) {
  auto staff_id = lookup_id_by_public_id(connection, "staff", staff_public_id);
  if (!staff_id) return Unexpected(std::move(staff_id).error());
  return returning_repository_errors([&]() -> RepositoryResult<std::int64_t> {
    auto bookable = connection.prepare(kStaffCanTakeAppointments);
    bookable.bind_int64(1, *staff_id);
    if (!bookable.step() || bookable.column_int64(0) == 0)
      return Unexpected(RepositoryError::invalid_state("Choose an active staff member who can take appointments."));
    return *staff_id;
  });
}

// The caller passes `now`, so it can give several bookings of one operation the same creation
// time.
RepositoryResult<BookedAppointment> book_appointment_core(database::Connection& connection,
                                                          const BookAppointmentInput& request,
                                                          const BookingOrigin& origin, std::int64_t now) {
  return returning_repository_errors([&]() -> RepositoryResult<BookedAppointment> {
    auto booking = check_booking(connection, request, origin);
    if (!booking) return Unexpected(std::move(booking).error());
    // The date is the UTC day of the start: 23:30 at UTC-02:00 is stored under the following day.
    // It is worked out before the first insert, so a failure here writes nothing.
    auto date = utc_date_text(booking->span.starts_at);
    if (!date) return Unexpected(std::move(date).error());
    const std::int64_t row_id = write_booking(connection, request, origin, *booking, *date, now);
    // Must follow the line inserts, so that the record read back and logged contains the service
    // lines.
    auto appointment = finish_appointment_change(connection, row_id, "appointment.created", "Appointment booked");
    if (!appointment) return Unexpected(std::move(appointment).error());
    // The row id is returned beside the record because Appointment itself carries only the public
    // id.
    return BookedAppointment{row_id, std::move(*appointment)};
  });
}

RepositoryResult<Json> handle_book_appointment(const RepositoryContext& context, const OperationArguments& arguments) {
  // Decoded before the transaction is opened, so a malformed request never reaches the database.
  auto request = arguments.record<BookAppointmentInput>(0);
  if (!request) return Unexpected(std::move(request).error());
  return write_in_transaction(context.database_file, [&](database::Connection& connection) -> RepositoryResult<Json> {
    auto booked = book_appointment_core(connection, *request, {}, now_unix_ms());
    if (!booked) return Unexpected(std::move(booked).error());
    return Json(booked->appointment);
  });
}

}  // namespace tolvane::repository
