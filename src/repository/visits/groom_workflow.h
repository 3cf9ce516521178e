// The groom of a checked-in pet: startGroom puts the appointment in progress,
// completeGroom turns its grooming draft into the completed grooming record
// (with a snapshot of the appointment's services and its expected price), and
// markReadyForPickup marks the pet ready and queues the pickup notice.
//
//   checked_in → startGroom → in_progress → completeGroom (status kept) → markReadyForPickup → ready_for_pickup
//
// completeGroom may run again while the appointment is in progress: it takes
// the price and the snapshot afresh and writes another "groom.completed" row.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "repository/scheduling/appointment_record.h"
#include "repository/visits/grooming_draft.h"
#include "repository/visits/grooming_record.h"
#include "util/json.h"

namespace tolvane::repository {

// Refused with "Check the pet in before starting the groom." unless the
// appointment is checked in or already in progress; a second start keeps the first start time.
[[nodiscard]] RepositoryResult<Appointment> start_groom(const std::filesystem::path& database_path,
                                                        std::string_view appointment_public_id);

// Refused with "Start the groom before completing it." unless in progress.
// `update`, when given, is applied to the draft first.
[[nodiscard]] RepositoryResult<GroomingRecord> complete_groom(const std::filesystem::path& database_path,
                                                              std::string_view appointment_public_id,
                                                              const std::optional<GroomingDraftUpdate>& update);

// Refused unless in progress with a completed grooming record.
[[nodiscard]] RepositoryResult<Appointment> mark_ready_for_pickup(const std::filesystem::path& database_path,
                                                                  std::string_view appointment_public_id);

// The audit row of a completion, with the record in field order as its after-image.
[[nodiscard]] RepositoryResult<void> audit_groom_completed(database::Connection& connection, std::int64_t record_key,
                                                           std::string_view record_public_id,
                                                           const GroomingRecord& record);

// startGroom, markReadyForPickup (0: appointment id) and completeGroom (0: appointment id, 1: GroomingDraftUpdate?).
[[nodiscard]] RepositoryResult<Json> handle_start_groom(const RepositoryContext& context,
                                                        const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_complete_groom(const RepositoryContext& context,
                                                           const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_mark_ready_for_pickup(const RepositoryContext& context,
                                                                  const OperationArguments& arguments);

}  // namespace tolvane::repository
