// The whole-data snapshot: one bulk read of the shop's working data that the
// check-in, checkout and grooming screens work from instead of many small
// queries. Each list has a fixed filter, order and row limit, and holds the
// same records the single-record operations return.
//
//   auto snapshot = get_snapshot(database_path);
//   if (!snapshot) return Unexpected(snapshot.error());
//   // {"settings":{...},"clients":[...],"pets":[...],"staff":[...],"services":[...],
//   //  "appointments":[...],"groomingRecords":[...],"transactions":[...],"recurrences":[...],"auditLog":[...]}
//
// Reads run on one connection outside any transaction, so a change committed
// between two lists may show in the later one only. The first failure ends
// the read; no partial snapshot is returned.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "repository/pets/pet_warnings.h"
#include "util/json.h"

namespace tolvane::repository {

inline constexpr std::int64_t kSnapshotPetLimit = 20000;
inline constexpr std::int64_t kSnapshotAppointmentLimit = 4000;
inline constexpr std::int64_t kSnapshotGroomingRecordLimit = 2000;
inline constexpr std::int64_t kSnapshotTransactionLimit = 2000;
inline constexpr std::int64_t kSnapshotRecurrenceLimit = 500;
inline constexpr std::int64_t kSnapshotAuditEntryLimit = 100;

// Appointments of any status starting from 3 days back to 21 days ahead
// (inclusive) are listed beside every open one; grooming records and sales of
// the last 400 days. In milliseconds.
inline constexpr std::int64_t kSnapshotDaysBack = 259'200'000;
inline constexpr std::int64_t kSnapshotDaysAhead = 1'814'400'000;
inline constexpr std::int64_t kSnapshotHistoryWindow = 34'560'000'000;

// Every warning, active or resolved, of every active pet, by the pet's public
// id, each list in creation order. The warnings' petId is left empty: they
// travel inside their pet.
[[nodiscard]] RepositoryResult<std::unordered_map<std::string, std::vector<PetWarning>>> load_snapshot_warnings(
    database::Connection& connection);

// The JSON array of the active pets by name without regard to ASCII case, at
// most 20,000, read in one statement, each with its warnings taken from
// `warnings`. Photos, veterinarian, vaccination, spayed-or-neutered and
// approximate age are not read; a birth date shows as the birthday whether or
// not it is approximate.
[[nodiscard]] RepositoryResult<Json> load_snapshot_pets(
    database::Connection& connection, std::unordered_map<std::string, std::vector<PetWarning>> warnings);

// The snapshot of the database at `database_path`.
[[nodiscard]] RepositoryResult<Json> get_snapshot(const std::filesystem::path& database_path);

// getSnapshot (no arguments) → the snapshot.
[[nodiscard]] RepositoryResult<Json> handle_get_snapshot(const RepositoryContext& context,
                                                         const OperationArguments& arguments);

}  // namespace tolvane::repository
