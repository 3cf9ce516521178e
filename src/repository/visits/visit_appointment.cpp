/*
 * Looks up one appointment by row id and copies five of its columns into a plain record, or
 * answers with an error when no row matches.
 */
#include "repository/visits/visit_appointment.h"

namespace tolvane::repository {

RepositoryResult<VisitAppointment> read_visit_appointment(database::Connection& connection,
                                                          std::int64_t appointment_key) {
  return returning_repository_errors([&]() -> RepositoryResult<VisitAppointment> {
    auto select = connection.prepare(
        "SELECT status,client_id,pet_id,groomer_id,expected_price_minor FROM appointments WHERE id=?1");
    select.bind_int64(1, appointment_key);
    if (!select.step()) return Unexpected(RepositoryError::not_found("appointment"));
    // The numbers are positions in the SELECT list above, so both must change together. A NULL
    // groomer_id stays none instead of becoming key 0.
    return VisitAppointment{
        .status = select.column_text(0),
        .client_key = select.column_int64(1),
        .pet_key = select.column_int64(2),
        .groomer_key = select.column_optional_int64(3),
        .expected_price_minor = select.column_int64(4),
    };
  });
}

}  // namespace tolvane::repository
