// Check-in (checkInAppointment): the desk's step when the pet is handed over.
// In one transaction it keeps the desk's observations in the appointment's
// check-in row, applies the owner's contact corrections, makes sure the
// appointment has its grooming record, links the before photos to the
// check-in and to that record (at the first check-in, a before photo stored for
// the visit but left off the list leaves the record, staying stored), moves
// the appointment to checked_in and writes
// the audit row "appointment.checked_in". A scheduled, confirmed or arrived
// appointment is checked in directly; one already checked in may be checked in
// again, which replaces the observations and keeps the first check-in time.
//
//   auto result = check_in_appointment(database_path, appointment_id, input);
//   return serialize_check_in_result(*result);  // {"activeWarnings","appointment","pet","previousGroom"?}
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "repository/pets/pets.h"
#include "repository/scheduling/appointment_record.h"
#include "repository/visits/check_in_contact.h"
#include "repository/visits/grooming_record.h"
#include "util/json.h"

namespace tolvane::repository {

// checkInAppointment's record (label "check-in"); every field optional.
struct CheckInInput {
  std::optional<std::string> requested_changes;
  std::optional<std::string> coat_condition;
  std::optional<std::string> matting;  // "none", "light", "moderate", "severe", trimmed and lower-cased
  std::optional<std::string> skin_observations;
  std::optional<std::string> behavior;
  std::optional<std::string> instructions;
  std::optional<std::string> expected_pickup_at;  // RFC 3339
  std::optional<ContactUpdates> contact_updates;
  std::optional<std::vector<std::string>> before_photo_ids;  // attachment public ids, in showing order
};

template <>
struct InputRecord<CheckInInput> {
  using R = CheckInInput;
  static constexpr auto layout = record_layout<R>(
      "CheckInInput", field("requestedChanges", &R::requested_changes), field("coatCondition", &R::coat_condition),
      field("matting", &R::matting), field("skinObservations", &R::skin_observations), field("behavior", &R::behavior),
      field("instructions", &R::instructions), field("expectedPickupAt", &R::expected_pickup_at),
      field("contactUpdates", &R::contact_updates), field("beforePhotoIds", &R::before_photo_ids));
};

// What the groomer needs next.
struct CheckInResult {
  Appointment appointment;
  Pet pet;
  std::vector<PetWarning> active_warnings;       // the pet's active warnings, in the pet's order
  std::optional<GroomingRecord> previous_groom;  // the pet's newest completed groom of another appointment
};

// The stored matting level of `matting` (absent or blank: "none"), or
// Validation "Choose none, light, moderate, or severe for matting.".
[[nodiscard]] RepositoryResult<std::string> parse_matting_level(const std::optional<std::string>& matting);

// The key of the appointment's check-in row, which must exist (Sqlite otherwise).
[[nodiscard]] RepositoryResult<std::int64_t> find_check_in_id(database::Connection& connection,
                                                              std::int64_t appointment_key);

[[nodiscard]] RepositoryResult<CheckInResult> check_in_appointment(const std::filesystem::path& database_path,
                                                                   std::string_view appointment_public_id,
                                                                   const CheckInInput& input);

// The answer, keys sorted by their bytes in every object.
[[nodiscard]] Json serialize_check_in_result(const CheckInResult& result);

// checkInAppointment (0: appointment id, 1: CheckInInput) → CheckInResult.
[[nodiscard]] RepositoryResult<Json> handle_check_in_appointment(const RepositoryContext& context,
                                                                 const OperationArguments& arguments);

}  // namespace tolvane::repository
