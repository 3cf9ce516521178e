// The grooming draft of an appointment as the groomer keeps it: saved piece
// by piece (saveGroomingDraft), prefilled from the pet's last groom or, failing
// that, from the pet's profile (useLastGroom), and read back
// (getGroomingDraft). The two changes create the appointment's grooming
// record on first need and write no audit row; neither touches a completed
// record (NotFound "grooming draft", and nothing is kept).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "repository/visits/grooming_draft.h"
#include "util/json.h"

namespace tolvane::repository {

// Refused with "This appointment can no longer be edited." once the
// appointment is completed, cancelled or a no-show.
[[nodiscard]] RepositoryResult<GroomingDraft> save_grooming_draft(const std::filesystem::path& database_path,
                                                                  std::string_view appointment_public_id,
                                                                  const GroomingDraftUpdate& update);

// Overwrites the ten texts with those of the pet's last completed groom of
// another appointment; without one, copies the pet's profile into eight of
// them (products and behaviour are kept). Photos are not touched. Any
// appointment status is accepted.
[[nodiscard]] RepositoryResult<GroomingDraft> use_last_groom(const std::filesystem::path& database_path,
                                                             std::string_view appointment_public_id);

// The draft, or none when the appointment has no grooming record or a completed one.
[[nodiscard]] RepositoryResult<std::optional<GroomingDraft>> get_grooming_draft(
    const std::filesystem::path& database_path, std::string_view appointment_public_id);

// saveGroomingDraft (0: appointment id, 1: GroomingDraftUpdate), useLastGroom and getGroomingDraft (0: appointment id).
[[nodiscard]] RepositoryResult<Json> handle_save_grooming_draft(const RepositoryContext& context,
                                                                const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_use_last_groom(const RepositoryContext& context,
                                                           const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_get_grooming_draft(const RepositoryContext& context,
                                                               const OperationArguments& arguments);

}  // namespace tolvane::repository
