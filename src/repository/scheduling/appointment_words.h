// The words of an appointment: its status, stored and sent as lower-case
// words, and its source, which is never stored but derived from the stored
// kind/booking-source pair and the series link.
//
//   auto status = validate_appointment_status(requested);  // exact match only
//   if (!status) return Unexpected(status.error());         // "Choose a valid appointment status."
//   if (is_live_appointment_status(*status)) ...            // it can still clash with another visit
//
//   "... AND status IN (" + live_appointment_statuses_sql() + ")"
//   "... WHERE status IN (" + under_way_appointment_statuses_sql() + ")"  // the pet is in the shop
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "repository/core/repository_error.h"

namespace tolvane::repository {

// In the order the shop's day moves through them. The first six are live;
// completed, cancelled and no_show end an appointment.
enum class AppointmentStatus {
  Scheduled,
  Confirmed,
  Arrived,
  CheckedIn,
  InProgress,
  ReadyForPickup,
  Completed,
  Cancelled,
  NoShow,
};

inline constexpr std::array kAppointmentStatuses{
    AppointmentStatus::Scheduled, AppointmentStatus::Confirmed,  AppointmentStatus::Arrived,
    AppointmentStatus::CheckedIn, AppointmentStatus::InProgress, AppointmentStatus::ReadyForPickup,
    AppointmentStatus::Completed, AppointmentStatus::Cancelled,  AppointmentStatus::NoShow,
};

// The statuses in which an appointment holds its groomer's time.
inline constexpr std::array kLiveAppointmentStatuses{
    AppointmentStatus::Scheduled, AppointmentStatus::Confirmed,  AppointmentStatus::Arrived,
    AppointmentStatus::CheckedIn, AppointmentStatus::InProgress, AppointmentStatus::ReadyForPickup,
};

// The statuses of a visit under way: the pet is in the shop, from check-in
// until it is collected. The shop floor works such a visit from the snapshot.
inline constexpr std::array kUnderWayAppointmentStatuses{
    AppointmentStatus::CheckedIn,
    AppointmentStatus::InProgress,
    AppointmentStatus::ReadyForPickup,
};

// "scheduled", "checked_in", "ready_for_pickup", "no_show" ...
[[nodiscard]] std::string_view appointment_status_word(AppointmentStatus status) noexcept;

// The status of `word`, compared exactly (no trimming, no case folding), or none.
[[nodiscard]] std::optional<AppointmentStatus> parse_appointment_status(std::string_view word) noexcept;

// The status of `word`, or Validation "Choose a valid appointment status.".
[[nodiscard]] RepositoryResult<AppointmentStatus> validate_appointment_status(std::string_view word);

[[nodiscard]] bool is_live_appointment_status(AppointmentStatus status) noexcept;

// The live words as a list of quoted SQL texts for an IN clause:
// "'scheduled','confirmed','arrived','checked_in','in_progress','ready_for_pickup'".
[[nodiscard]] const std::string& live_appointment_statuses_sql();

// The under-way words, likewise: "'checked_in','in_progress','ready_for_pickup'".
[[nodiscard]] const std::string& under_way_appointment_statuses_sql();

// How an appointment came to be, as the record shows it.
enum class AppointmentSource {
  WalkIn,
  Recurring,
  Waitlist,
  Scheduled,
};

// "walk_in", "recurring", "waitlist", "scheduled".
[[nodiscard]] std::string_view appointment_source_word(AppointmentSource source) noexcept;

// The source of a stored appointment, first rule that applies: a walk-in is
// walk_in even inside a series; then membership of a series is recurring; then
// the booking sources 'waitlist' and 'recurring' give their own word; any other
// booking source ('staff', 'import', 'rebook', 'online_request') is scheduled.
[[nodiscard]] AppointmentSource derive_appointment_source(std::string_view appointment_kind,
                                                          std::string_view booking_source, bool in_series) noexcept;

}  // namespace tolvane::repository
