/*
 * Reads appointments with their service lines from the database and turns them into JSON. A row
 * becomes a record mostly through tables that pair a column index with a member, so the SELECT
 * lists and those indexes have to change together. A single load reads the row, then its lines one
 * by one; the bulk load reads records and lines as sets and joins them by row id. JSON is made by
 * two routes with the same members: a plain object for audit entries and writer templates for
 * answers.
 */
#include "repository/scheduling/appointment_record.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "repository/core/audit.h"
#include "repository/core/record_lists.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/scheduling/appointment_words.h"
#include "util/json_text_writer.h"
#include "util/json_tree_writer.h"

namespace tolvane::repository {
namespace {

// Every column of the record; column 26 is the row id the bulk loader files by.
constexpr std::string_view kAppointmentColumns =
    "SELECT a.public_id,c.public_id,p.public_id,g.public_id,r.public_id,a.starts_at,a.ends_at,a.status,"
    "a.appointment_kind,a.booking_source,i.requested_changes,i.current_coat_condition,i.matting_level,"
    "i.skin_observations,i.behavior_at_check_in,i.updated_instructions,a.expected_pickup_at,a.checked_in_at,"
    "a.groom_started_at,a.groom_completed_at,a.ready_for_pickup_at,a.completed_at,a.cancellation_reason,"
    "a.internal_notes,a.created_at,a.updated_at,a.id "
    "FROM appointments a JOIN clients c ON c.id=a.client_id JOIN pets p ON p.id=a.pet_id "
    "LEFT JOIN staff g ON g.id=a.groomer_id LEFT JOIN recurring_appointments r ON r.id=a.recurring_appointment_id "
    "LEFT JOIN appointment_check_ins i ON i.appointment_id=a.id ";
// Indexes count from 0, so a.id, the 27th column, is 26. A column put in before it shifts this
// number and the tables below.
constexpr int kAppointmentRowIdColumn = 26;

// Client and pet are inner joins, so an appointment appears only with both rows present. Groomer,
// series and check-in are left joins: an appointment without them still gives its row, with NULL
// in columns 3, 4 or 10 to 15.
const std::string kSelectAppointment = std::string(kAppointmentColumns) + "WHERE a.id=?1";
// No ORDER BY here: load_appointments_by_ids puts the records into the order of the requested keys
// afterwards.
const std::string kSelectAppointments = std::string(kAppointmentColumns) + "WHERE a.id IN " + std::string(kKeyListSet);

constexpr std::string_view kSelectLineIds =
    "SELECT id FROM appointment_services WHERE appointment_id=?1 ORDER BY sort_order,id";

// Every column of a line; column 10 is its appointment's row id.
constexpr std::string_view kLineColumns =
    "SELECT l.id,a.public_id,s.public_id,l.service_name_snapshot,l.quantity,l.duration_minutes,"
    "l.original_unit_price_minor,l.adjusted_unit_price_minor,l.adjustment_reason,l.taxable_snapshot,a.id "
    "FROM appointment_services l JOIN appointments a ON a.id=l.appointment_id "
    "LEFT JOIN services s ON s.id=l.service_id ";
constexpr int kLineAppointmentColumn = 10;

// The service is a left join, so a line without one still comes back, with NULL for its id; the
// name is read from the line's own snapshot and does not depend on that join.
const std::string kSelectLine = std::string(kLineColumns) + "WHERE l.id=?1";
// The sort leaves the appointment out, so lines of different appointments may come mixed; what
// counts is that the lines of any one of them follow each other in sort order, then id.
const std::string kSelectLinesOfAppointments =
    std::string(kLineColumns) + "WHERE l.appointment_id IN " + std::string(kKeyListSet) + " ORDER BY l.sort_order,l.id";

// Pairs a column index with the member it fills. `Member` is that member's type, so plain strings
// and optional ones cannot share a table.
template <typename Member>
struct Column {
  int index;
  Member Appointment::*member;
};

// Columns of kSelectAppointment by what the record makes of them.
constexpr Column<std::string> kRequiredInstants[] = {{5, &Appointment::starts_at}, {6, &Appointment::ends_at}};
// These instants may be NULL, so they are read as optionals; a nullable column put into
// kRequiredInstants or kRecordTimes would be read as a plain number.
constexpr Column<std::optional<std::string>> kStamps[] = {
    {16, &Appointment::expected_pickup_at}, {17, &Appointment::checked_in_at}, {18, &Appointment::groom_started_at},
    {19, &Appointment::groom_completed_at}, {20, &Appointment::ready_at},      {21, &Appointment::completed_at},
};
// NULL (no check-in row) and blank texts alike are none.
constexpr Column<std::optional<std::string>> kOptionalTexts[] = {
    {10, &Appointment::requested_changes},   {11, &Appointment::check_in_coat_condition},
    {12, &Appointment::check_in_matting},    {13, &Appointment::check_in_skin_observations},
    {14, &Appointment::check_in_behavior},   {15, &Appointment::check_in_instructions},
    {22, &Appointment::cancellation_reason}, {23, &Appointment::notes},
};
constexpr Column<std::string> kRecordTimes[] = {{24, &Appointment::created_at}, {25, &Appointment::updated_at}};

// Formats each listed column from milliseconds into its RFC 3339 text. It stops at the first value
// that cannot be formatted; members set before that stay set, and the caller drops the half-filled
// record.
RepositoryResult<void> format_instants(const database::Statement& row, std::span<const Column<std::string>> columns,
                                       Appointment& appointment) {
  for (const auto& [index, member] : columns) {
    auto text = format_rfc3339_ms(row.column_int64(index));
    if (!text) return Unexpected(std::move(text).error());
    appointment.*member = std::move(*text);
  }
  return {};
}

// The record of a row of kAppointmentColumns, without its lines.
RepositoryResult<Appointment> appointment_from_row(const database::Statement& row) {
  Appointment appointment;
  appointment.id = row.column_text(0);
  appointment.client_id = row.column_text(1);
  appointment.pet_id = row.column_text(2);
  appointment.groomer_id = row.column_optional_text(3);
  appointment.recurrence_series_id = row.column_optional_text(4);
  if (auto formatted = format_instants(row, kRequiredInstants, appointment); !formatted)
    return Unexpected(std::move(formatted).error());
  for (const auto& [index, member] : kStamps) {
    auto stamp = format_optional_rfc3339_ms(row.column_optional_int64(index));
    if (!stamp) return Unexpected(std::move(stamp).error());
    appointment.*member = std::move(*stamp);
  }
  appointment.status = row.column_text(7);
  // The source is not read from one column: it is derived from the kind (column 8), the booking
  // source (column 9) and whether the visit belongs to a series. recurrence_series_id therefore
  // has to be set before this point.
  appointment.source = appointment_source_word(
      derive_appointment_source(row.column_text(8), row.column_text(9), appointment.recurrence_series_id.has_value()));
  for (const auto& [index, member] : kOptionalTexts) appointment.*member = non_blank(row.column_text(index));
  if (auto formatted = format_instants(row, kRecordTimes, appointment); !formatted)
    return Unexpected(std::move(formatted).error());
  return appointment;
}

// The line of a row of kLineColumns.
RepositoryResult<AppointmentService> line_from_row(const database::Statement& row) {
  // The column is read as 64 bits and the record holds 32 unsigned, so -1 or 4294967296 cannot be
  // held; such a value fails the load instead of wrapping to 4294967295 or 0.
  auto quantity = checked_integer<std::uint32_t>(row.column_int64(4));
  if (!quantity) return Unexpected(std::move(quantity).error());
  auto duration = checked_integer<std::uint32_t>(row.column_int64(5));
  if (!duration) return Unexpected(std::move(duration).error());
  // A line's id is its row id written as text, 42 as "42", while its appointment and service go by
  // their public ids. Any taxable value but 0 counts as true.
  return AppointmentService{
      .id = std::to_string(row.column_int64(0)),
      .appointment_id = row.column_text(1),
      .service_id = row.column_optional_text(2),
      .service_name = row.column_text(3),
      .quantity = *quantity,
      .duration_minutes = *duration,
      .original_price_cents = row.column_int64(6),
      .adjusted_price_cents = row.column_int64(7),
      .adjustment_reason = non_blank(row.column_text(8)),
      .taxable = row.column_int64(9) != 0,
  };
}

// The appointment's lines by sort order, then key.
RepositoryResult<std::vector<AppointmentService>> load_lines(database::Connection& connection,
                                                             std::int64_t appointment_row_id) {
  // One statement finds the ids and then each line is loaded by its own, so three lines take four
  // statements. load_appointments_by_ids reads lines as a set instead, which suits a page of
  // appointments.
  const std::vector<std::int64_t> line_ids = select_row_ids(connection, kSelectLineIds, appointment_row_id);
  return load_each<AppointmentService>(
      std::span<const std::int64_t>(line_ids), "appointment service",
      [&](std::int64_t line_id) { return load_appointment_service(connection, line_id); });
}

}  // namespace

Json appointment_service_to_json(const AppointmentService& line) {
  Json json = Json::object();
  json["id"] = line.id;
  json["appointmentId"] = line.appointment_id;
  if (line.service_id) json["serviceId"] = *line.service_id;
  json["serviceName"] = line.service_name;
  json["quantity"] = line.quantity;
  json["durationMinutes"] = line.duration_minutes;
  json["originalPriceCents"] = line.original_price_cents;
  json["adjustedPriceCents"] = line.adjusted_price_cents;
  if (line.adjustment_reason) json["adjustmentReason"] = *line.adjustment_reason;
  json["taxable"] = line.taxable;
  return json;
}

// The object that write_appointment_audit_entry passes on. Its members, and those of its lines,
// equal the ones the answer templates below write; adding a member to one side alone would make
// audit entries and answers differ. An absent optional leaves its key out instead of writing null.
Json appointment_to_json(const Appointment& appointment) {
  Json json = Json::object();
  const auto optional = [&json](const char* key, const std::optional<std::string>& value) {
    if (value) json[key] = *value;
  };
  json["id"] = appointment.id;
  json["clientId"] = appointment.client_id;
  json["petId"] = appointment.pet_id;
  optional("groomerId", appointment.groomer_id);
  json["startsAt"] = appointment.starts_at;
  json["endsAt"] = appointment.ends_at;
  json["status"] = appointment.status;
  json["source"] = appointment.source;
  Json services = Json::array();
  for (const AppointmentService& line : appointment.services) services.push_back(appointment_service_to_json(line));
  json["services"] = std::move(services);
  optional("requestedChanges", appointment.requested_changes);
  optional("checkInCoatCondition", appointment.check_in_coat_condition);
  optional("checkInMatting", appointment.check_in_matting);
  optional("checkInSkinObservations", appointment.check_in_skin_observations);
  optional("checkInBehavior", appointment.check_in_behavior);
  optional("checkInInstructions", appointment.check_in_instructions);
  optional("expectedPickupAt", appointment.expected_pickup_at);
  optional("checkedInAt", appointment.checked_in_at);
  optional("groomStartedAt", appointment.groom_started_at);
  optional("groomCompletedAt", appointment.groom_completed_at);
  optional("readyAt", appointment.ready_at);
  optional("completedAt", appointment.completed_at);
  optional("cancellationReason", appointment.cancellation_reason);
  optional("recurrenceSeriesId", appointment.recurrence_series_id);
  optional("notes", appointment.notes);
  json["createdAt"] = appointment.created_at;
  json["updatedAt"] = appointment.updated_at;
  return json;
}

// The members in the byte order of their keys, as the answers list them.
template <typename Out>
void write_appointment_service_answer_members(Out& out, const AppointmentService& line) {
  out.member("adjustedPriceCents", line.adjusted_price_cents);
  out.member_if_present("adjustmentReason", line.adjustment_reason);
  out.member("appointmentId", line.appointment_id);
  out.member("durationMinutes", line.duration_minutes);
  out.member("id", line.id);
  out.member("originalPriceCents", line.original_price_cents);
  out.member("quantity", line.quantity);
  out.member_if_present("serviceId", line.service_id);
  out.member("serviceName", line.service_name);
  out.member("taxable", line.taxable);
}

// Byte order puts capitals before small letters, so checkInSkinObservations comes before
// checkedInAt and groomStartedAt before groomerId. A new member has to go in at its place by that
// rule, as the calls are made in this order whichever writer `Out` is.
template <typename Out>
void write_appointment_answer_members(Out& out, const Appointment& appointment) {
  out.member_if_present("cancellationReason", appointment.cancellation_reason);
  out.member_if_present("checkInBehavior", appointment.check_in_behavior);
  out.member_if_present("checkInCoatCondition", appointment.check_in_coat_condition);
  out.member_if_present("checkInInstructions", appointment.check_in_instructions);
  out.member_if_present("checkInMatting", appointment.check_in_matting);
  out.member_if_present("checkInSkinObservations", appointment.check_in_skin_observations);
  out.member_if_present("checkedInAt", appointment.checked_in_at);
  out.member("clientId", appointment.client_id);
  out.member_if_present("completedAt", appointment.completed_at);
  out.member("createdAt", appointment.created_at);
  out.member("endsAt", appointment.ends_at);
  out.member_if_present("expectedPickupAt", appointment.expected_pickup_at);
  out.member_if_present("groomCompletedAt", appointment.groom_completed_at);
  out.member_if_present("groomStartedAt", appointment.groom_started_at);
  out.member_if_present("groomerId", appointment.groomer_id);
  out.member("id", appointment.id);
  out.member_if_present("notes", appointment.notes);
  out.member("petId", appointment.pet_id);
  out.member_if_present("readyAt", appointment.ready_at);
  out.member_if_present("recurrenceSeriesId", appointment.recurrence_series_id);
  out.member_if_present("requestedChanges", appointment.requested_changes);
  out.array_member("services", appointment.services, write_appointment_service_answer_members<Out>);
  out.member("source", appointment.source);
  out.member("startsAt", appointment.starts_at);
  out.member("status", appointment.status);
  out.member("updatedAt", appointment.updated_at);
}

// The template bodies are in this source file, so other files can link only against the instances
// made here. Another writer type needs its own pair of lines.
template void write_appointment_answer_members(JsonTreeWriter&, const Appointment&);
template void write_appointment_answer_members(JsonTextWriter&, const Appointment&);
template void write_appointment_service_answer_members(JsonTreeWriter&, const AppointmentService&);
template void write_appointment_service_answer_members(JsonTextWriter&, const AppointmentService&);

// Json finds this overload by argument-dependent lookup when it is built from a record, as in
// Json(**appointment), or from a vector of them, so such conversions go through the answer
// template, not through appointment_to_json.
void to_json(Json& json, const Appointment& appointment) {
  json = JsonTreeWriter::object([&](JsonTreeWriter& out) { write_appointment_answer_members(out, appointment); });
}

void to_json(Json& json, const AppointmentService& line) {
  json = JsonTreeWriter::object([&](JsonTreeWriter& out) { write_appointment_service_answer_members(out, line); });
}

// A missing row gives an empty optional and no error. A value that cannot be converted, in the row
// or in its lines, fails the whole load, so no record comes back with part of its lines.
RepositoryResult<std::optional<Appointment>> load_appointment(database::Connection& connection, std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Appointment>> {
    auto row = connection.prepare(kSelectAppointment);
    row.bind_int64(1, row_id);
    if (!row.step()) return std::optional<Appointment>();
    auto appointment = appointment_from_row(row);
    if (!appointment) return Unexpected(std::move(appointment).error());
    auto lines = load_lines(connection, row_id);
    if (!lines) return Unexpected(std::move(lines).error());
    appointment->services = std::move(*lines);
    return std::optional<Appointment>(std::move(*appointment));
  });
}

RepositoryResult<std::optional<Appointment>> load_appointment_by_public_id(database::Connection& connection,
                                                                           std::string_view public_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Appointment>> {
    std::optional<std::int64_t> row_id;
    {
      // The block ends this statement before load_appointment prepares its own; only the row id is
      // carried over. An unknown public id leaves row_id empty and gives an empty optional.
      auto select = connection.prepare("SELECT id FROM appointments WHERE public_id=?1");
      select.bind_text(1, public_id);
      if (select.step()) row_id = select.column_int64(0);
    }
    if (!row_id) return std::optional<Appointment>();
    return load_appointment(connection, *row_id);
  });
}

RepositoryResult<std::vector<Appointment>> load_appointments_by_public_ids(database::Connection& connection,
                                                                           std::span<const std::string> public_ids) {
  return load_each<Appointment>(public_ids, "appointment", [&](const std::string& public_id) {
    return load_appointment_by_public_id(connection, public_id);
  });
}

RepositoryResult<std::vector<Appointment>> load_appointments_by_ids(database::Connection& connection,
                                                                    std::span<const std::int64_t> row_ids) {
  // Records and lines are read apart, each filed under the appointment's row id, then joined. For
  // row_ids 7 and 3 the rows may arrive as 3, 7; in_key_order puts 7 first again, which is what
  // keeps the sort of a listed page.
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<Appointment>> {
    auto appointments = read_by_key<Appointment>(connection, kSelectAppointments, row_ids, kAppointmentRowIdColumn,
                                                 appointment_from_row);
    if (!appointments) return Unexpected(std::move(appointments).error());
    auto lines = read_lists_by_key<AppointmentService>(connection, kSelectLinesOfAppointments, row_ids,
                                                       kLineAppointmentColumn, line_from_row);
    if (!lines) return Unexpected(std::move(lines).error());
    attach_lists(*appointments, *lines, &Appointment::services);
    return in_key_order(row_ids, *appointments, "appointment");
  });
}

RepositoryResult<std::optional<AppointmentService>> load_appointment_service(database::Connection& connection,
                                                                             std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<AppointmentService>> {
    auto row = connection.prepare(kSelectLine);
    row.bind_int64(1, row_id);
    if (!row.step()) return std::optional<AppointmentService>();
    auto line = line_from_row(row);
    if (!line) return Unexpected(std::move(line).error());
    return std::optional<AppointmentService>(std::move(*line));
  });
}

// The record is not read again here, so the caller has to pass the state that the entry should
// show, with the row id and public id that belong to it.
RepositoryResult<void> write_appointment_audit_entry(database::Connection& connection, std::string_view action,
                                                     std::int64_t row_id, std::string_view public_id,
                                                     std::string_view summary, const Appointment& appointment) {
  return insert_audit_log_entry(connection, {action, "appointment", row_id, public_id, summary},
                                appointment_to_json(appointment));
}

// For a row that is expected to exist: the empty optional of load_appointment becomes a not-found
// error, so a success holds a record. The first star opens the result, the second the optional.
RepositoryResult<Appointment> reload_appointment(database::Connection& connection, std::int64_t row_id) {
  auto appointment = load_appointment(connection, row_id);
  if (!appointment) return Unexpected(std::move(appointment).error());
  if (!*appointment) return Unexpected(RepositoryError::not_found("appointment"));
  return std::move(**appointment);
}

// The last step of a change: call it after the rows are written, on the same connection, so that
// the reread sees them even before a commit. The audit entry and the returned record then show the
// same stored state.
RepositoryResult<Appointment> finish_appointment_change(database::Connection& connection, std::int64_t row_id,
                                                        std::string_view action, std::string_view summary) {
  auto appointment = reload_appointment(connection, row_id);
  if (!appointment) return appointment;
  // The reload comes first because the entry needs the public id and the full record. If the entry
  // cannot be written the caller gets the error in place of the record, so a change without its
  // audit entry is not reported as done.
  if (auto audited = write_appointment_audit_entry(connection, action, row_id, appointment->id, summary, *appointment);
      !audited)
    return Unexpected(std::move(audited).error());
  return appointment;
}

}  // namespace tolvane::repository
