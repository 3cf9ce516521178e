// The demo shop's recurring series, appointments (with their service lines
// and check-ins), grooming records and transactions (with their lines,
// discounts and payments), written inside the seeding transaction after the
// people and catalogue they refer to. References resolve through the run's
// id maps: a missing client, pet or appointment that a record needs is a
// Validation sentence naming the record kind; an optional reference that
// finds nothing is stored as none.
//
// Every demo series is active and generates nothing (the payload's
// appointments are its occurrences); every demo transaction is completed and
// fully paid, with its amounts stored as received.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "repository/demo/demo_ids.h"
#include "repository/demo/demo_payload.h"

namespace tolvane::repository::demo {

[[nodiscard]] RepositoryResult<void> insert_demo_recurrence(database::Connection& connection,
                                                            const RecurrenceRule& rule, DemoIdMaps& maps,
                                                            std::int64_t seeded_at);

// How many appointments of each series the run has met so far.
using DemoOccurrenceCounters = std::map<std::string, std::int64_t, std::less<>>;

// The next occurrence index (1, 2, ...) of the appointment's series; none
// for an appointment outside any series.
[[nodiscard]] std::optional<std::int64_t> next_demo_occurrence_index(
    const std::optional<std::string>& recurrence_series_id, DemoOccurrenceCounters& counters);

// The appointments in the order they are seeded: by start text, then by id
// text, both compared byte by byte.
[[nodiscard]] std::vector<const Appointment*> demo_appointments_in_start_order(
    const std::vector<Appointment>& appointments);

[[nodiscard]] RepositoryResult<void> insert_demo_appointment(database::Connection& connection,
                                                             const Appointment& appointment, DemoIdMaps& maps,
                                                             std::optional<std::int64_t> occurrence_index,
                                                             std::int64_t seeded_at);

// Copies its appointment's stored service lines as the record's services.
[[nodiscard]] RepositoryResult<void> insert_demo_grooming_record(database::Connection& connection,
                                                                 const GroomingRecord& record, DemoIdMaps& maps,
                                                                 std::int64_t seeded_at);

// With its receipt number "TV-{seeding time}-{key, six digits}".
[[nodiscard]] RepositoryResult<void> insert_demo_transaction(database::Connection& connection,
                                                             const Transaction& transaction, DemoIdMaps& maps,
                                                             std::int64_t seeded_at);

}  // namespace tolvane::repository::demo
