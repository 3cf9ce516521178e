// The whole-data snapshot: one bulk read of the shop's working data that the
// check-in, checkout and grooming screens work from instead of many small
// queries. Each list has a fixed filter, order and row limit, and holds the
// same records the single-record operations return; every client and pet that
// its visits, grooming records, sales and series name (and those with a visit
// under way) is listed as well, whatever the people lists' limits, so the
// shop floor never meets a visit whose people it cannot show.
//
//   auto snapshot = get_snapshot(database_path);
//   if (!snapshot) return Unexpected(snapshot.error());
//   // snapshot->text: {"settings":{...},"clients":[...],"pets":[...],"staff":[...],"services":[...],
//   //  "appointments":[...],"groomingRecords":[...],"transactions":[...],"recurrences":[...],"auditLog":[...]}
//
// Reads run on one connection outside any transaction, so a change committed
// between two lists may show in the later one only. The first failure ends
// the read; no partial snapshot is returned.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/operation_table.h"
#include "repository/core/repository_error.h"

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

// The snapshot of the database at `database_path`, as JSON text: written
// while it is read, as the answers of tens of thousands of records are too
// large to build as a tree of values first.
[[nodiscard]] RepositoryResult<JsonText> get_snapshot(const std::filesystem::path& database_path);

// getSnapshot (no arguments) → the snapshot.
[[nodiscard]] RepositoryResult<JsonText> handle_get_snapshot(const RepositoryContext& context,
                                                             const OperationArguments& arguments);

}  // namespace tolvane::repository
