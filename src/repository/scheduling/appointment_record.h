// The appointment record: one booked visit of one pet, with its priced
// service lines, the desk's check-in observations and the stamps of its day.
// Every operation that answers with an appointment reloads it with these
// loaders after its change, inside its own transaction, and logs that same
// record as the audit after-image.
//
//   database::Transaction transaction(connection);
//   ... change the appointment row ...
//   auto appointment = load_appointment(connection, row_id);
//   if (!appointment) return Unexpected(appointment.error());
//   if (!*appointment) return Unexpected(RepositoryError::not_found("appointment"));
//   auto audited = write_appointment_audit_entry(connection, "appointment.created", row_id,
//                                                (*appointment)->id, "Appointment booked", **appointment);
//   if (!audited) return Unexpected(audited.error());
//   transaction.commit();
//   return Json(**appointment);  // the answer: keys sorted by their bytes
//
// The loaders and the audit writer run on the caller's connection, inside the
// caller's transaction when there is one, and never begin, commit or roll back.
// Statement failures are Sqlite; a time that cannot be written is
// InvalidDateTime; a stored count beyond 32 bits is NumberOutOfRange.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// One service line, at the prices agreed at booking (per unit).
struct AppointmentService {
  std::string id;  // the line's integer key in decimal: lines have no public id
  std::string appointment_id;
  std::optional<std::string> service_id;  // none for a line without a menu service
  std::string service_name;
  std::uint32_t quantity = 1;
  std::uint32_t duration_minutes = 0;
  std::int64_t original_price_cents = 0;
  std::int64_t adjusted_price_cents = 0;
  std::optional<std::string> adjustment_reason;
  bool taxable = false;
};

// Optional texts are none when NULL or blank and otherwise kept untrimmed;
// instants are RFC 3339 text.
struct Appointment {
  std::string id;  // public id
  std::string client_id;
  std::string pet_id;
  std::optional<std::string> groomer_id;
  std::string starts_at;
  std::string ends_at;
  // Words as text (see appointment_words.h): loaded ones are the stored status
  // and the derived source, but a record decoded from a payload may hold any word.
  std::string status;
  std::string source;
  std::vector<AppointmentService> services;  // by sort order, then line key
  std::optional<std::string> requested_changes;
  std::optional<std::string> check_in_coat_condition;
  std::optional<std::string> check_in_matting;
  std::optional<std::string> check_in_skin_observations;
  std::optional<std::string> check_in_behavior;
  std::optional<std::string> check_in_instructions;
  std::optional<std::string> expected_pickup_at;
  std::optional<std::string> checked_in_at;
  std::optional<std::string> groom_started_at;
  std::optional<std::string> groom_completed_at;
  std::optional<std::string> ready_at;
  std::optional<std::string> completed_at;
  std::optional<std::string> cancellation_reason;
  std::optional<std::string> recurrence_series_id;
  std::optional<std::string> notes;
  std::string created_at;
  std::string updated_at;
};

// The records in field order ({"id","clientId","petId",...,"updatedAt"}; a line
// {"id","appointmentId",...,"taxable"}), optional members left out when none.
// This is the audit after-image.
[[nodiscard]] Json appointment_to_json(const Appointment& appointment);
[[nodiscard]] Json appointment_service_to_json(const AppointmentService& line);
// The answer forms: the same members with their keys sorted by their bytes,
// so Json(appointment) or Json(std::vector<Appointment>) is what the page gets.
void to_json(Json& json, const Appointment& appointment);
void to_json(Json& json, const AppointmentService& line);
// The members of the answer forms, keys sorted; `out` is a JsonTreeWriter or a
// JsonTextWriter (long lists are written straight into text).
template <typename Out>
void write_appointment_answer_members(Out& out, const Appointment& appointment);
template <typename Out>
void write_appointment_service_answer_members(Out& out, const AppointmentService& line);

// The appointment with row id `row_id`, or none.
[[nodiscard]] RepositoryResult<std::optional<Appointment>> load_appointment(database::Connection& connection,
                                                                            std::int64_t row_id);
// The appointment whose public id is exactly `public_id`, or none.
[[nodiscard]] RepositoryResult<std::optional<Appointment>> load_appointment_by_public_id(
    database::Connection& connection, std::string_view public_id);

// The appointments in the order given; one that does not load is NotFound
// "appointment", and the first failure ends the loading. By row ids (distinct)
// they are read together, one statement for the appointments and one for
// their lines, the same records load_appointment gives one at a time.
[[nodiscard]] RepositoryResult<std::vector<Appointment>> load_appointments_by_public_ids(
    database::Connection& connection, std::span<const std::string> public_ids);
[[nodiscard]] RepositoryResult<std::vector<Appointment>> load_appointments_by_ids(
    database::Connection& connection, std::span<const std::int64_t> row_ids);

// The service line with row id `row_id`, or none.
[[nodiscard]] RepositoryResult<std::optional<AppointmentService>> load_appointment_service(
    database::Connection& connection, std::int64_t row_id);

// The audit row of a change to the appointment (entity type "appointment"),
// with `appointment`, loaded after the change, as the after-image. Runs inside
// the caller's transaction; a failure leaves the rollback to the caller.
[[nodiscard]] RepositoryResult<void> write_appointment_audit_entry(database::Connection& connection,
                                                                   std::string_view action, std::int64_t row_id,
                                                                   std::string_view public_id, std::string_view summary,
                                                                   const Appointment& appointment);

// The appointment with row id `row_id` that a change inside the caller's
// transaction has just written: NotFound "appointment" when it is gone.
[[nodiscard]] RepositoryResult<Appointment> reload_appointment(database::Connection& connection, std::int64_t row_id);

// The end of every change to an appointment, inside the change's transaction:
// the appointment read back (NotFound "appointment" when it is gone) and its
// audit row written with that record as the after-image.
[[nodiscard]] RepositoryResult<Appointment> finish_appointment_change(database::Connection& connection,
                                                                      std::int64_t row_id, std::string_view action,
                                                                      std::string_view summary);

}  // namespace tolvane::repository
