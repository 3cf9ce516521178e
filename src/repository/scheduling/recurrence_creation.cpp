// createRecurrence: one series row, its service list, and every occurrence
// booked through the booking core, all in one transaction. The occurrences
// keep the first one's clock time on the computer's local calendar, and the
// series row records the dates and time in that zone, with its name.

#include <utility>
#include <vector>

#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/scheduling/booking.h"
#include "repository/scheduling/rebooking.h"
#include "repository/scheduling/recurring_series.h"
#include "repository/scheduling/schedule_time.h"
#include "util/clock.h"
#include "util/local_time.h"

namespace tolvane::repository {
namespace {

// Row ids come out here, not public ids; read_template picks the columns by position, so a change
// in their order must be made there too. The two instants are in milliseconds and integer division
// drops a part minute: 5,430,000 ms between them gives 90.
constexpr std::string_view kSelectTemplate =
    "SELECT client_id,pet_id,groomer_id,(ends_at-starts_at)/60000,internal_notes FROM appointments WHERE id=?1";

// The unit 'weeks' and the status 'active' are fixed in the text. ?12 is bound once and fills both
// created_at and updated_at. The order of the placeholders must match the bind_all list in
// insert_series.
constexpr std::string_view kInsertSeries =
    "INSERT INTO recurring_appointments(client_id,pet_id,preferred_groomer_id,frequency_unit,interval_count,"
    "occurrence_limit,first_local_date,local_start_time,timezone,duration_minutes,ends_on_local_date,series_status,"
    "default_notes,created_at,updated_at) VALUES (?1,?2,?3,'weeks',?4,?5,?6,?7,?8,?9,?10,'active',?11,?12,?12)";

// The series lists each service once: a template with a service on two lines
// keeps the first line's values here, while every occurrence copies both lines.
constexpr std::string_view kInsertSeriesService =
    "INSERT INTO recurring_appointment_services(recurring_appointment_id,service_id,sort_order,price_override_minor,"
    "duration_override_minutes,notes) VALUES (?1,?2,?3,?4,?5,?6) "
    "ON CONFLICT(recurring_appointment_id,service_id) DO NOTHING";

// What the series takes over from the template appointment, as stored row ids. No status is read,
// so a template in any status will do.
struct SeriesTemplate {
  std::int64_t client_id = 0;
  std::int64_t pet_id = 0;
  std::optional<std::int64_t> groomer_id;
  // Whole minutes, kept at 64 bits here; create_recurrence narrows the value before it goes into a
  // booking request.
  std::int64_t length_minutes = 0;
  std::string notes;
};

// A missing row is reported as a not-found appointment. A NULL groomer stays an empty optional,
// which occurrence_request takes to mean that no groomer is set.
RepositoryResult<SeriesTemplate> read_template(database::Connection& connection, std::int64_t row_id) {
  auto row = connection.prepare(kSelectTemplate);
  row.bind_int64(1, row_id);
  if (!row.step()) return Unexpected(RepositoryError::not_found("appointment"));
  return SeriesTemplate{row.column_int64(0), row.column_int64(1), row.column_optional_int64(2), row.column_int64(3),
                        row.column_text(4)};
}

// The booking request shared by every occurrence (each sets its own start),
// with the series' groomer and first start.
struct OccurrenceRequest {
  // One object serves every booking; the loop in create_recurrence overwrites only its starts_at
  // from one pass to the next.
  BookAppointmentInput request;
  // The groomer's row id, which the series row stores; the request carries the same groomer as a
  // public id.
  std::optional<std::int64_t> groomer_id;
  // Unix milliseconds. Every later start is counted from this value, not from the start before it.
  std::int64_t first_start = 0;
};

// Translates the template's row ids into the public ids that a booking request carries. The start,
// duration, services and series id are still unset on return; create_recurrence must fill them
// before it books.
RepositoryResult<OccurrenceRequest> occurrence_request(database::Connection& connection, const SeriesTemplate& visit,
                                                       const CreateRecurrenceInput& input) {
  OccurrenceRequest occurrence;
  BookAppointmentInput& request = occurrence.request;
  std::optional<std::int64_t>& groomer_id = occurrence.groomer_id;
  auto client = public_id_for_record(connection, "clients", visit.client_id);
  if (!client) return Unexpected(std::move(client).error());
  auto pet = public_id_for_record(connection, "pets", visit.pet_id);
  if (!pet) return Unexpected(std::move(pet).error());
  request.client_id = std::move(*client);
  request.pet_id = std::move(*pet);
  groomer_id = visit.groomer_id;
  // A groomer named in the input replaces the template's: with row 7 on the template and an input
  // that resolves to row 9, both the series and its bookings get 9. An unknown id fails the call
  // rather than falling back to 7.
  if (input.groomer_id) {
    auto found = lookup_id_by_public_id(connection, "staff", *input.groomer_id);
    if (!found) return Unexpected(std::move(found).error());
    groomer_id = *found;
  }
  // Runs after the choice above, so the request and the series row name the same groomer. With
  // neither source giving one, the request's groomer stays unset.
  if (groomer_id) {
    auto groomer = public_id_for_record(connection, "staff", *groomer_id);
    if (!groomer) return Unexpected(std::move(groomer).error());
    request.groomer_id = std::move(*groomer);
  }
  auto first = parse_rfc3339_ms(input.first_starts_at);
  if (!first) return Unexpected(std::move(first).error());
  occurrence.first_start = *first;
  request.source = "recurring";
  request.notes = visit.notes;
  request.allow_overlap = input.allow_overlap;
  return occurrence;
}

// The first and last occurrences' starts, and the zone their local dates and time are in.
struct SeriesSpan {
  std::int64_t first = 0;
  // Equal to the first start when the series has a single occurrence.
  std::int64_t last = 0;
  std::string zone;
};

// The start `weeks` after the first; NumberOutOfRange beyond any instant.
RepositoryResult<std::int64_t> occurrence_start(std::int64_t first, std::int64_t weeks) {
  // The answer has two layers: an error when the conversion itself fails, and an empty optional
  // when no instant can hold the result. Here both stop the creation, whereas SeriesChange::retime
  // skips an occurrence on the second.
  auto start = same_local_time_weeks_later(first, weeks);
  if (!start) return Unexpected(std::move(start).error());
  if (!*start) return Unexpected(RepositoryError::number_out_of_range());
  return **start;
}

// All three local texts are made before the insert, so a failed conversion leaves no series row
// behind. The caller must have refreshed the local zone first, because span.zone is stored as the
// zone these texts belong to.
RepositoryResult<std::int64_t> insert_series(database::Connection& connection, const SeriesTemplate& visit,
                                             const CreateRecurrenceInput& input, std::optional<std::int64_t> groomer_id,
                                             const SeriesSpan& span, std::int64_t now) {
  auto first_date = local_date_text(span.first);
  if (!first_date) return Unexpected(std::move(first_date).error());
  auto first_time = local_time_hhmm(span.first);
  if (!first_time) return Unexpected(std::move(first_time).error());
  auto last_date = local_date_text(span.last);
  if (!last_date) return Unexpected(std::move(last_date).error());
  connection.prepare(kInsertSeries)
      .bind_all(visit.client_id, visit.pet_id, groomer_id, input.interval_weeks, input.occurrence_count, *first_date,
                *first_time, span.zone, visit.length_minutes, *last_date, visit.notes, now)
      .run();
  // Must be read before anything else is inserted on this connection, as a later insert would
  // replace the value.
  return connection.last_insert_rowid();
}

// Writes the series' own service list, using the position in the template's list as sort_order.
// Since a repeated service is skipped, the numbers can have gaps: lines A, B, A, C store A at 0, B
// at 1 and C at 3. An empty list writes nothing.
RepositoryResult<void> insert_series_services(database::Connection& connection, std::int64_t series_id,
                                              const std::vector<AppointmentServiceSelection>& selections) {
  auto insert = connection.prepare(kInsertSeriesService);
  for (std::size_t position = 0; position < selections.size(); ++position) {
    const AppointmentServiceSelection& selection = selections[position];
    auto service_id = lookup_id_by_public_id(connection, "services", selection.service_id);
    if (!service_id) return Unexpected(std::move(service_id).error());
    // SQLite refuses new bindings on a statement that has been stepped until it is reset, and this
    // one is reused for every line.
    insert.reset();
    insert
        .bind_all(series_id, *service_id, static_cast<std::int64_t>(position), selection.price_override_cents,
                  selection.duration_minutes, selection.adjustment_reason.value_or(""))
        .run();
  }
  return {};
}

// The order matters: the series row must exist before its public id can be read, and the bookings
// need that id to point back to the series. Any failure, even at the last booking, is returned at
// once to the transaction in the handler.
RepositoryResult<Json> create_recurrence(database::Connection& connection, std::int64_t template_id,
                                         const CreateRecurrenceInput& input) {
  auto visit = read_template(connection, template_id);
  if (!visit) return Unexpected(std::move(visit).error());
  auto occurrence = occurrence_request(connection, *visit, input);
  if (!occurrence) return Unexpected(std::move(occurrence).error());
  // Comes before every local-time calculation, so that the starts, the stored dates and the stored
  // zone name go together.
  std::string zone = refresh_local_zone();
  const std::int64_t interval = input.interval_weeks;
  // The series row stores its end date, so the last start is worked out before any booking. With
  // an interval of 4 and a count of 6 it lies 4 × 5 = 20 weeks after the first.
  auto last = occurrence_start(occurrence->first_start, interval * (input.occurrence_count - 1));
  if (!last) return Unexpected(std::move(last).error());
  // One timestamp is shared by the series row and all its bookings.
  const std::int64_t now = now_unix_ms();

  auto series_id = insert_series(connection, *visit, input, occurrence->groomer_id,
                                 {occurrence->first_start, *last, std::move(zone)}, now);
  if (!series_id) return Unexpected(std::move(series_id).error());
  // The insert names no public_id, so it is read back from the new row.
  auto series_public_id = public_id_for_record(connection, "recurring_appointments", *series_id);
  if (!series_public_id) return Unexpected(std::move(series_public_id).error());
  auto selections = load_appointment_service_selections(connection, template_id);
  if (!selections) return Unexpected(std::move(selections).error());
  // Must run before the selections are moved into the request below.
  if (auto listed = insert_series_services(connection, *series_id, *selections); !listed)
    return Unexpected(std::move(listed).error());
  // The request holds the length in 32 bits, so a stored length that doesn't fit, such as a
  // negative one, ends the call.
  auto length = checked_integer<std::uint32_t>(visit->length_minutes);
  if (!length) return Unexpected(std::move(length).error());

  BookAppointmentInput& request = occurrence->request;
  request.duration_minutes = *length;
  request.services = std::move(*selections);
  request.recurrence_series_id = std::move(*series_public_id);
  Json appointments = Json::array();
  // Steps from the first start each time, so a daylight-saving change doesn't shift the visits
  // after it: a 10:00 visit stays at 10:00. The index starts at 0 here but is stored from 1, the
  // number the update code takes as a series' first occurrence.
  for (std::uint32_t index = 0; index < input.occurrence_count; ++index) {
    auto start = occurrence_start(occurrence->first_start, interval * index);
    if (!start) return Unexpected(std::move(start).error());
    auto starts_at = format_rfc3339_ms(*start);
    if (!starts_at) return Unexpected(std::move(starts_at).error());
    request.starts_at = std::move(*starts_at);
    auto booked = book_appointment_core(
        connection, request, {.source_override = BookingSourceOverride::Recurring, .occurrence_index = index + 1}, now);
    // One refused booking ends the whole call; no occurrence is skipped.
    if (!booked) return Unexpected(std::move(booked).error());
    appointments.push_back(Json(booked->appointment));
  }
  // Called once the bookings are in place; the rule it returns goes into the answer beside the
  // appointments, which are in occurrence order.
  auto rule =
      finish_series_change(connection, *series_id, "recurrence.created", "Recurring appointment series created");
  if (!rule) return Unexpected(std::move(rule).error());
  return Json{{"appointments", std::move(appointments)}, {"rule", std::move(*rule)}};
}

}  // namespace

// Interval and count are checked before the transaction opens, and create_recurrence relies on
// that: it subtracts 1 from the count without a check of its own.
RepositoryResult<Json> handle_create_recurrence(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<CreateRecurrenceInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  if (auto interval = check_series_interval(input->interval_weeks); !interval)
    return Unexpected(std::move(interval).error());
  if (auto length = check_series_length(input->occurrence_count); !length) return Unexpected(std::move(length).error());
  return write_record_in_transaction(context.database_file, "appointments", input->template_appointment_id,
                                     [&](database::Connection& connection, std::int64_t template_id) {
                                       return create_recurrence(connection, template_id, *input);
                                     });
}

}  // namespace tolvane::repository
