/*
 * Turns appointment statuses and sources into their words, and stored or requested words back into
 * values. The switch in appointment_status_word holds the spelling of each status; parsing and the
 * SQL lists both draw on it. A new status therefore needs its case there and its place in
 * kAppointmentStatuses, or it could be written but not parsed.
 */
#include "repository/scheduling/appointment_words.h"

#include <algorithm>
#include <span>

namespace tolvane::repository {

std::string_view appointment_status_word(AppointmentStatus status) noexcept {
  switch (status) {
    case AppointmentStatus::Scheduled:
      return "scheduled";
    case AppointmentStatus::Confirmed:
      return "confirmed";
    case AppointmentStatus::Arrived:
      return "arrived";
    case AppointmentStatus::CheckedIn:
      return "checked_in";
    case AppointmentStatus::InProgress:
      return "in_progress";
    case AppointmentStatus::ReadyForPickup:
      return "ready_for_pickup";
    case AppointmentStatus::Completed:
      return "completed";
    case AppointmentStatus::Cancelled:
      return "cancelled";
    case AppointmentStatus::NoShow:
      return "no_show";
  }
  // Reached only by a value outside the enumerators. Each listed status has a word of its own, so
  // parsing an empty text gives none.
  return {};
}

std::optional<AppointmentStatus> parse_appointment_status(std::string_view word) noexcept {
  const auto found = std::find_if(kAppointmentStatuses.begin(), kAppointmentStatuses.end(),
                                  [&](AppointmentStatus status) { return appointment_status_word(status) == word; });
  if (found == kAppointmentStatuses.end()) return std::nullopt;
  return *found;
}

RepositoryResult<AppointmentStatus> validate_appointment_status(std::string_view word) {
  if (const auto status = parse_appointment_status(word)) return *status;
  return Unexpected(RepositoryError::validation("Choose a valid appointment status."));
}

bool is_live_appointment_status(AppointmentStatus status) noexcept {
  return std::find(kLiveAppointmentStatuses.begin(), kLiveAppointmentStatuses.end(), status) !=
         kLiveAppointmentStatuses.end();
}

namespace {

// "'a','b',...": the words quoted as SQL texts and joined by commas.
std::string quoted_words(std::span<const AppointmentStatus> statuses) {
  std::string joined;
  for (AppointmentStatus status : statuses) {
    if (!joined.empty()) joined += ',';
    // Nothing is escaped: the words come from the switch above, and none of them contains a quote.
    joined += '\'';
    joined += appointment_status_word(status);
    joined += '\'';
  }
  return joined;
}

}  // namespace

const std::string& live_appointment_statuses_sql() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls do no work.
  static const std::string list = quoted_words(kLiveAppointmentStatuses);
  return list;
}

const std::string& under_way_appointment_statuses_sql() {
  static const std::string list = quoted_words(kUnderWayAppointmentStatuses);
  return list;
}

std::string_view appointment_source_word(AppointmentSource source) noexcept {
  switch (source) {
    case AppointmentSource::WalkIn:
      return "walk_in";
    case AppointmentSource::Recurring:
      return "recurring";
    case AppointmentSource::Waitlist:
      return "waitlist";
    case AppointmentSource::Scheduled:
      return "scheduled";
  }
  return {};
}

AppointmentSource derive_appointment_source(std::string_view appointment_kind, std::string_view booking_source,
                                            bool in_series) noexcept {
  if (appointment_kind == "walk_in") return AppointmentSource::WalkIn;
  // The series link outranks the booking source: kind "scheduled" with source "staff" inside a
  // series gives Recurring.
  if (in_series) return AppointmentSource::Recurring;
  if (booking_source == "waitlist") return AppointmentSource::Waitlist;
  if (booking_source == "recurring") return AppointmentSource::Recurring;
  // Unknown kinds and booking sources are not refused; they end up here too.
  return AppointmentSource::Scheduled;
}

}  // namespace tolvane::repository
